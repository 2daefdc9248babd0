#pragma once

#include "client/core/userroster.h"

#include <QListWidget>

namespace ClientUi {

// The users of a server session beside the chat, as the roster knows them:
// operators first, each part in letter order, marked "@"; the user's own
// name in bold with "(you)" behind it. A screen reader hears each name with
// what it is ("bob, operator"). Activating a name (Enter or a double click)
// asks for the message dialog towards that user.
class UserList : public QListWidget
{
    Q_OBJECT

public:
    // Wide enough for "@" and eight characters and "(you)".
    static constexpr int kWidthPx = 120;

    explicit UserList(const UserRoster &roster, QWidget *parent = nullptr);

    // What an entry shows, and what a screen reader says of it.
    static QString shownText(const UserRoster::User &user);
    static QString spokenText(const UserRoster::User &user);

Q_SIGNALS:
    void messageRequested(const QString &name);

private:
    void mirror();

    const UserRoster &m_roster;
};

} // namespace ClientUi
