#pragma once

#include "common/net/discoverydatagram.h"
#include "common/net/discoveryresponder.h"

class ChatServer;
class ServerCore;

// The server's PingSock: it answers server searches exactly while the chat
// service runs, with "Server" and the address and port the service really
// listens on. A probe port that cannot be bound is told in the pane with a
// "*** " line; the chat service runs all the same.
//
// The core must outlive it.
class ServerPingSock
{
public:
    explicit ServerPingSock(ServerCore &core);

    // Tests bind it to a loopback address of its own.
    DiscoveryResponder &responder() { return m_responder; }

    // The answer to a probe, read when the probe arrives.
    static Discovery::ReplyFields replyFields(const ChatServer &server);

private:
    DiscoveryResponder m_responder;
};
