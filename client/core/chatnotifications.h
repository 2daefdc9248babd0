#pragma once

#include "client/core/chatevent.h"
#include "client/core/desktopnotifier.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class ClientPreferences;

// Decides which events reach the desktop as notices, and how they read.
//
// An event is told only when notices are switched on and nobody is looking
// at the window. Events of one kind from one sender share one notice: the
// next replaces it and counts ("Private Message From bob (3)") rather than
// stacking another. At most kMaxShown notices stand at once; a new kind or
// sender beyond that takes the place of the oldest. When the user comes back
// to the window every notice is withdrawn: he sees the chat itself.
class ChatNotifications : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxShown = 4;
    // A notice shows the start of a long message; the pane holds it all.
    static constexpr qsizetype kMaxBodyCharacters = 200;
    // A sender's name from the network, cut to this in a notice's summary.
    static constexpr qsizetype kMaxSenderCharacters = 32;

    // userIsLooking: true while the window (or a dialog over it) is the
    // active one.
    ChatNotifications(const ClientPreferences &preferences, std::function<bool()> userIsLooking,
                      QObject *parent = nullptr);

    // The service notices go to; none set, or null: nothing is told.
    void setNotifier(DesktopNotifier *notifier);

    // The number of the notice that now tells of the event, or 0 when it is
    // not told.
    quint32 eventHappened(const ChatEvent &event);

    // The window became active: every notice goes.
    void userReturned();

    // How a notice for `count` events like `event` reads.
    static DesktopNotifier::Notice noticeFor(const ChatEvent &event, int count, bool senderOnly);

    qsizetype shownCount() const { return m_shown.size(); }

Q_SIGNALS:
    // The user clicked the notice of that number.
    void noticeActivated(quint32 number);
    // The notice of that number is gone, or now tells of something else.
    void noticeGone(quint32 number);

private:
    struct Shown
    {
        ChatEvent::Kind kind;
        QString sender;
        int count = 0;
        quint32 number = 0;
    };

    void forget(quint32 number);

    const ClientPreferences &m_preferences;
    std::function<bool()> m_userIsLooking;
    QPointer<DesktopNotifier> m_notifier;
    QList<Shown> m_shown; // oldest first
    quint32 m_lastNumber = 0;
};
