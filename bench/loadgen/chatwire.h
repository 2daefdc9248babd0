#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The two conversations the load generator can hold: Parlino's chat
// protocol and IRC (the yardstick server speaks it). Each knows how to log a
// client in, how to say one chat line to everybody, and how to tell what a
// message it received is.
//
// Parlino has no framing: whatever one read returns is one message, so the
// generator hands each read over whole and checks that it holds exactly one
// message. IRC is framed by CR LF; its reads are cut into lines.
class ChatWire
{
public:
    enum class Kind {
        Greeting, // Parlino's welcome, IRC's 001: time to ask for a name / join
        UserList, // the list of users: the client is in
        Chat,     // someone else's chat line
        OwnChat,  // the receiver's own line echoed back (Parlino only)
        Pong,     // IRC: the answer to our PING
        Ping,     // IRC: the server wants a PONG
        Refused,  // the server turned the client away or closes it
        Other,
    };

    struct Message
    {
        Message(Kind k = Kind::Other, std::string_view t = {}, std::string_view f = {})
            : kind(k)
            , text(t)
            , from(f)
        {
        }

        Kind kind = Kind::Other;
        // Chat and OwnChat: the line's text. Pong and Ping: the token.
        // UserList: the names, where the message carries them. Refused and
        // Other: the whole message.
        std::string_view text;
        // Chat and OwnChat: the sender's name.
        std::string_view from;
    };

    virtual ~ChatWire() = default;

    virtual std::string label() const = 0;
    // Bytes to send as soon as the connection is up (may be empty).
    virtual std::string onConnected(const std::string &name) const = 0;
    // Bytes to send once the greeting has come: the name request or the join.
    virtual std::string onGreeting(const std::string &name) const = 0;
    // Cuts what one read returned into messages; `carry` keeps an
    // unfinished line between reads.
    virtual void split(std::string &carry, std::string_view read, std::vector<std::string> &out) const = 0;
    virtual Message classify(std::string_view message) const = 0;
    // One chat line for everybody.
    virtual std::string chatLine(std::string_view text) const = 0;
    // A request the server answers at once, after everything sent before
    // it (IRC: PING). Empty where the server echoes chat to its sender.
    virtual std::string probe(std::string_view token) const = 0;
    virtual std::string pongFor(std::string_view token) const = 0;
    // Whether a sender receives its own chat lines back.
    virtual bool echoesOwnLines() const = 0;
};

std::unique_ptr<ChatWire> makeParlinoWire();
std::unique_ptr<ChatWire> makeIrcWire();
