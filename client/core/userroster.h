#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The users of a server session, as far as this client has heard of them:
// the "Current Users" reply replaces the list, and the status lines of joins,
// leaves, renames and operator changes keep it up to date. The user's own
// entry is the name the server knows (the one of the last rename line, or
// LocalName when the list arrived); "¶Op4U¶" and "¶DeOp¶" are about it.
//
// The server says nothing about operators in its list: someone is shown as
// an operator only once this client has seen him made one.
class UserRoster : public QObject
{
    Q_OBJECT

public:
    struct User
    {
        QString name;
        bool isOperator = false;
        bool isSelf = false;

        bool operator==(const User &) const = default;
    };

    // A server can name as many users as it likes; beyond this many the
    // client stops listing newcomers rather than grow without end. A server
    // of this program serves at most 999.
    static constexpr qsizetype kMaxUsers = 2000;

    explicit UserRoster(QObject *parent = nullptr);

    // One whole message of a server session, after it has been shown.
    // ownName is LocalName as it is now.
    void serverMessage(const QString &message, const QString &ownName);
    // The session ended: nobody is known any more.
    void clear();

    // In the server's order: newcomers at the end, a renamed user in his
    // place.
    const QList<User> &users() const { return m_users; }
    QStringList names() const;
    QString ownName() const { return m_ownName; }

Q_SIGNALS:
    void changed();

private:
    void statusLine(const QString &line);
    void replaceAll(const QString &list);
    void add(const QString &name);
    void remove(const QString &name);
    void rename(const QString &oldName, const QString &newName);
    void setOperator(const QString &name, bool isOperator);
    qsizetype indexOf(const QString &name) const;

    QList<User> m_users;
    QString m_ownName;
    // LocalName when the message arrived, for the "Current Users" reply.
    QString m_localName;
};
