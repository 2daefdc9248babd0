#include "client/core/userroster.h"

#include "common/net/protocol.h"

namespace {

// Longer than any name a server hands out; a longer one is no name of a
// status line but text that only looks like one.
constexpr qsizetype kMaxNameCharacters = 64;

bool isName(const QString &name)
{
    return !name.isEmpty() && name.size() <= kMaxNameCharacters;
}

// The name between "*** " and `suffix`, or nothing when the line is not of
// that form.
QString nameBefore(const QString &line, const QString &suffix)
{
    if (!line.startsWith(Wire::StatusPrefix) || !line.endsWith(suffix))
        return {};
    const QString name = line.mid(Wire::StatusPrefix.size(), line.size() - Wire::StatusPrefix.size() - suffix.size());
    return isName(name) ? name : QString();
}

} // namespace

UserRoster::UserRoster(QObject *parent)
    : QObject(parent)
{
}

QStringList UserRoster::names() const
{
    QStringList names;
    names.reserve(m_users.size());
    for (const User &user : m_users)
        names.append(user.name);
    return names;
}

void UserRoster::serverMessage(const QString &message, const QString &ownName)
{
    m_localName = ownName;
    if (message.startsWith(Wire::StatTag)) {
        statusLine(message.mid(Wire::TagLength));
    } else if (message == Wire::OpGrantedTag || message == Wire::OpLostTag) {
        // The tag alone: anything behind it is another message read together
        // with it, which the pane shows as it is.
        setOperator(m_ownName, message == Wire::OpGrantedTag);
    }
}

void UserRoster::clear()
{
    if (m_users.isEmpty() && m_ownName.isEmpty())
        return;
    m_users.clear();
    m_ownName.clear();
    Q_EMIT changed();
}

void UserRoster::statusLine(const QString &line)
{
    if (line.startsWith(Wire::CurrentUsersPrefix)) {
        replaceAll(line.mid(Wire::CurrentUsersPrefix.size()));
        return;
    }
    // The suffixes first: each is longer than a name, so a line that ends in
    // one cannot be a rename.
    if (const QString name = nameBefore(line, Wire::JoinedSuffix); !name.isEmpty())
        add(name);
    else if (const QString left = nameBefore(line, Wire::LeftSuffix); !left.isEmpty())
        remove(left);
    else if (const QString given = nameBefore(line, Wire::OpGivenSuffix); !given.isEmpty())
        setOperator(given, true);
    else if (const QString lost = nameBefore(line, Wire::OpLostSuffix); !lost.isEmpty())
        setOperator(lost, false);
    else if (line.startsWith(Wire::StatusPrefix)) {
        const qsizetype infix = line.indexOf(Wire::RenamedInfix, Wire::StatusPrefix.size());
        if (infix < 0)
            return;
        const QString oldName = line.mid(Wire::StatusPrefix.size(), infix - Wire::StatusPrefix.size());
        const QString newName = line.mid(infix + Wire::RenamedInfix.size());
        if (isName(oldName) && isName(newName))
            rename(oldName, newName);
    }
}

void UserRoster::replaceAll(const QString &list)
{
    // The reply follows the user's own first name, or his "/names": either
    // way the name he holds is the one he last asked for.
    m_ownName = m_localName.left(Wire::MaxNameLength);
    QList<User> users;
    for (const QString &name : list.split(Wire::CurrentUsersSeparator)) {
        // A slot that has not yet taken a name is nobody to talk to.
        if (!isName(name) || name == Wire::ConnectingName || users.size() >= kMaxUsers)
            continue;
        User user{name, false, false};
        // The list says nothing of operators: keep what is known.
        if (const qsizetype known = indexOf(name); known >= 0)
            user.isOperator = m_users.at(known).isOperator;
        users.append(user);
    }
    bool selfFound = false;
    for (User &user : users) {
        user.isSelf = !selfFound && user.name.compare(m_ownName, Qt::CaseInsensitive) == 0;
        selfFound = selfFound || user.isSelf;
    }
    if (users == m_users)
        return;
    m_users = users;
    Q_EMIT changed();
}

void UserRoster::add(const QString &name)
{
    if (m_users.size() >= kMaxUsers)
        return;
    m_users.append(User{name, false, false});
    Q_EMIT changed();
}

void UserRoster::remove(const QString &name)
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        return;
    m_users.removeAt(index);
    Q_EMIT changed();
}

void UserRoster::rename(const QString &oldName, const QString &newName)
{
    const bool self = oldName.compare(m_ownName, Qt::CaseInsensitive) == 0;
    if (self)
        m_ownName = newName;
    const qsizetype index = indexOf(oldName);
    if (index < 0) {
        // Someone the list missed: he is there now, under his new name.
        if (m_users.size() < kMaxUsers)
            m_users.append(User{newName, false, self});
    } else {
        m_users[index].name = newName;
    }
    Q_EMIT changed();
}

void UserRoster::setOperator(const QString &name, bool isOperator)
{
    const qsizetype index = indexOf(name);
    if (index < 0 || m_users.at(index).isOperator == isOperator)
        return;
    m_users[index].isOperator = isOperator;
    Q_EMIT changed();
}

qsizetype UserRoster::indexOf(const QString &name) const
{
    // The server keeps names as they were asked for and finds them in any
    // case; an exact match comes first, for two names that differ only so.
    for (qsizetype i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i).name == name)
            return i;
    }
    for (qsizetype i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
