/*
 * Implements both conversations as stateless objects: whatever must survive between reads sits in
 * the caller's carry string, so one wire can serve many connections. Data comes in through split,
 * which copies messages out of the read, and each copy then goes to classify, which picks its kind
 * by prefix or command. The views in a returned Message point into the string given to classify or
 * at literals, so that string must outlive the Message. The remaining methods only build the bytes
 * to send.
 */
#include "bench/loadgen/chatwire.h"

namespace {

bool startsWith(std::string_view s, std::string_view prefix)
{
    // substr clamps to the length of s, so a text shorter than the prefix simply compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

// ---- Parlino: every byte is one Windows-1252 character; "¶" is 0xB6.
class ParlinoWire final : public ChatWire
{
public:
    std::string label() const override { return "parlino"; }
    std::string onConnected(const std::string &) const override { return {}; }
    std::string onGreeting(const std::string &name) const override { return "/nick " + name; }

    void split(std::string &, std::string_view read, std::vector<std::string> &out) const override
    {
        out.emplace_back(read); // no framing: one read, one message
    }

    Message classify(std::string_view m) const override
    {
        static constexpr std::string_view kText = "\xB6Text\xB6<";
        static constexpr std::string_view kOwn = "\xB6YTxt\xB6<";
        if (startsWith(m, kText) || startsWith(m, kOwn)) {
            // For "¶Text¶<ann> hi" end is 10 and the name starts at 7, which gives the name "ann"
            // and the text "hi".
            const std::size_t end = m.find("> ");
            if (end == std::string_view::npos)
                return {Kind::Other, m};
            // Serves both prefixes, because kText and kOwn are both 7 bytes long.
            const std::size_t nameAt = kText.size();
            return {startsWith(m, kText) ? Kind::Chat : Kind::OwnChat, m.substr(end + 2),
                    m.substr(nameAt, end - nameAt)};
        }
        // While logging in, a direct message may share a read with a queued
        // one, so look inside the whole read.
        static constexpr std::string_view kUsers = "\xB6Stat\xB6*** Current Users : ";
        // Tested after the chat prefixes, so a chat line quoting this text stays chat, and before
        // the welcome, so a read holding both counts as the user list.
        if (const std::size_t at = m.find(kUsers); at != std::string_view::npos) {
            const std::string_view names = m.substr(at + kUsers.size());
            // Without a closing 0xB6, find gives npos and the whole rest is taken.
            return {Kind::UserList, names.substr(0, names.find('\xB6'))};
        }
        if (m.find("\xB6Stat\xB6*** Welcome To Parlino Dedicated Server!") != std::string_view::npos)
            return {Kind::Greeting, {}};
        // The literals are split after \xB6 where the next letter is a hex digit (E, B); joined,
        // the escape would swallow it.
        if (startsWith(m, "\xB6"
                          "Extr\xB6")
            || startsWith(m, "\xB6SBan\xB6") || startsWith(m, "\xB6Kick\xB6")
            || startsWith(m, "\xB6"
                             "BanD\xB6"))
            return {Kind::Refused, m};
        return {Kind::Other, m};
    }

    std::string chatLine(std::string_view text) const override { return std::string(text); }
    std::string probe(std::string_view) const override { return {}; }
    std::string pongFor(std::string_view) const override { return {}; }
    bool echoesOwnLines() const override { return true; }
};

// ---- IRC: CR LF framed lines; everybody joins one channel.
class IrcWire final : public ChatWire
{
public:
    static constexpr std::string_view kChannel = "#bench";

    std::string label() const override { return "irc"; }
    std::string onConnected(const std::string &name) const override
    {
        return "NICK " + name + "\r\nUSER " + name + " 0 * :bench\r\n";
    }
    std::string onGreeting(const std::string &) const override { return "JOIN " + std::string(kChannel) + "\r\n"; }

    void split(std::string &carry, std::string_view read, std::vector<std::string> &out) const override
    {
        carry.append(read);
        std::size_t start = 0;
        // With "PING :a\r\nPI" in carry, this emits "PING :a", moves start to 9 and leaves "PI"
        // for the next read. A bare LF also ends a line, and a blank line comes out as an empty
        // message.
        for (std::size_t nl; (nl = carry.find('\n', start)) != std::string::npos; start = nl + 1) {
            std::size_t end = nl;
            if (end > start && carry[end - 1] == '\r')
                --end;
            out.emplace_back(carry, start, end - start);
        }
        carry.erase(0, start);
    }

    Message classify(std::string_view m) const override
    {
        // PING and ERROR are matched first because they come without the ":prefix" that the
        // parsing below relies on.
        if (startsWith(m, "PING "))
            return {Kind::Ping, afterColon(m.substr(5))};
        if (startsWith(m, "ERROR "))
            return {Kind::Refused, m};
        if (!startsWith(m, ":"))
            return {Kind::Other, m};
        // ":prefix COMMAND params"
        const std::size_t sp = m.find(' ');
        if (sp == std::string_view::npos)
            return {Kind::Other, m};
        std::string_view rest = m.substr(sp + 1);
        const std::size_t sp2 = rest.find(' ');
        const std::string_view command = rest.substr(0, sp2);
        // A command without parameters needs its own case: npos + 1 wraps to 0, which would return
        // the command itself as params.
        const std::string_view params = sp2 == std::string_view::npos ? std::string_view() : rest.substr(sp2 + 1);
        if (command == "PRIVMSG") {
            // ":ann!u@h PRIVMSG #bench :hi" yields the sender "ann" and the text "hi"; a prefix
            // without "!" is taken whole.
            const std::size_t colon = params.find(" :");
            const std::string_view prefix = m.substr(1, sp - 1);
            return {Kind::Chat, colon == std::string_view::npos ? std::string_view() : params.substr(colon + 2),
                    prefix.substr(0, prefix.find('!'))};
        }
        if (command == "PONG")
            return {Kind::Pong, afterColon(params)};
        if (command == "001")
            return {Kind::Greeting, {}};
        // 366 ends the channel's name list, so the join is complete; the names themselves are not
        // collected.
        if (command == "366")
            return {Kind::UserList, {}};
        return {Kind::Other, m};
    }

    std::string chatLine(std::string_view text) const override
    {
        return "PRIVMSG " + std::string(kChannel) + " :" + std::string(text) + "\r\n";
    }
    std::string probe(std::string_view token) const override { return "PING :" + std::string(token) + "\r\n"; }
    std::string pongFor(std::string_view token) const override { return "PONG :" + std::string(token) + "\r\n"; }
    bool echoesOwnLines() const override { return false; }

private:
    static std::string_view afterColon(std::string_view params)
    {
        // "srv :t1" gives "t1", while parameters without a colon come back unchanged.
        const std::size_t colon = params.find(':');
        return colon == std::string_view::npos ? params : params.substr(colon + 1);
    }
};

} // namespace

std::unique_ptr<ChatWire> makeParlinoWire()
{
    return std::make_unique<ParlinoWire>();
}

std::unique_ptr<ChatWire> makeIrcWire()
{
    return std::make_unique<IrcWire>();
}
