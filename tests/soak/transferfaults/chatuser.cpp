/*
 * Drives one client core as a chat user, on the loopback address; the constructor fills in the
 * settings that join() then connects with.
 */
#include "tests/soak/transferfaults/chatuser.h"

#include "common/net/protocol.h"
#include "tests/support/eventwait.h"

ChatUser::ChatUser(const QString &name, quint16 serverPort)
    : m_core(m_settings, m_pane, nullptr)
{
    m_settings.LocalName = name;
    m_settings.RemoteAddress = "127.0.0.1";
    m_settings.PortNumber = QString::number(serverPort);
}

bool ChatUser::join(int limitMs)
{
    m_core.session().Connect();
    // The list's arrival shows that the server has answered, beyond the connection being open.
    return LoopbackTest::runUntil([this] { return m_pane.hasLineStarting(Wire::CurrentUsersPrefix); }, limitMs);
}

void ChatUser::say(const QString &text)
{
    m_core.inputLine().enter(text);
}

void ChatUser::leave()
{
    m_core.session().disconnectClicked();
}
