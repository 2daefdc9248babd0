/*
 * Ties a discovery responder to the chat service, so that it starts and stops with it and answers
 * with the server's current address and port.
 */
#include "server/core/serverpingsock.h"

#include "common/net/discoveryaddress.h"
#include "common/net/protocol.h"
#include "server/core/servercore.h"

// The responder gets a callback, not finished fields, so address and port are read when it asks
// for them. The core is held by reference and must outlive this object.
ServerPingSock::ServerPingSock(ServerCore &core)
    : m_responder([&core] { return replyFields(core.chatServer()); })
{
    DiscoveryResponder &pingSock = m_responder;
    QObject::connect(&core.chatServer(), &ChatServer::chatServiceStarted, &pingSock, [&core, &pingSock] {
        // A failed start only puts a line in the pane; the chat service keeps running.
        if (!pingSock.start())
            core.pane().ShowLine(TextRole::Stat, Wire::StatTag + pingSock.failureLine());
    });
    QObject::connect(&core.chatServer(), &ChatServer::chatServiceStopped, &pingSock, &DiscoveryResponder::stop);
}

Discovery::ReplyFields ServerPingSock::replyFields(const ChatServer &server)
{
    return Discovery::ReplyFields{Discovery::DedicatedServerName,
                                  Discovery::announcedAddress(server.listeningAddress()),
                                  QString::number(server.listeningPort())};
}
