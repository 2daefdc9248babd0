#pragma once

#include "bench/loadgen/chatwire.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the soaks need of a conversation beyond the load generator's
// ChatWire: asking for the list of users and reading it, telling a leave,
// and taking apart a Parlino read that holds more than one server message.
class SoakWire
{
public:
    explicit SoakWire(const ChatWire &wire);

    const ChatWire &wire() const { return m_wire; }
    bool isIrc() const { return m_irc; }

    // The request for the list of users: "/names", or NAMES for the channel.
    std::string namesRequest() const;

    // The names a message carries: Parlino's user list, IRC's 353 line
    // (the 366 that follows ends the list). Channel marks are dropped.
    std::optional<std::vector<std::string>> namesIn(const ChatWire::Message &message) const;
    // IRC's 366: the list is complete. Parlino's list comes in one message.
    bool endsNames(const ChatWire::Message &message) const;

    // The name whose leave the message announces: "*** NAME Has Left Multi
    // Server." or an IRC QUIT.
    std::optional<std::string> leaverIn(const ChatWire::Message &message) const;

    // Parlino has no framing, and a client that reads late gets two server
    // messages in one read. Calls `each` for every server message the
    // received message holds, classified; returns how many it held. IRC
    // lines are framed already: always one.
    int forEachServerMessage(const ChatWire::Message &message,
                             const std::function<void(const ChatWire::Message &)> &each) const;

private:
    const ChatWire &m_wire;
    bool m_irc;
};
