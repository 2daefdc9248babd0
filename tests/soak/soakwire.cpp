/*
 * Hides the difference between the two wires from the soaks: asking for the user list, reading
 * names out of the reply, spotting who left, and splitting a read that holds several server
 * messages. The split is done only off IRC, where it cuts at tags and has the wire classify the
 * rest again.
 */
#include "tests/soak/soakwire.h"

namespace {

constexpr std::string_view kChannel = "#bench"; // the channel the IRC wire joins
constexpr char kTagMark = '\xB6';               // "¶": a server tag begins and ends with it
constexpr std::size_t kTagSize = 6;             // "¶Text¶"

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Where the next server message begins in a Parlino read, after `from`.
std::size_t nextTag(std::string_view read, std::size_t from)
{
    for (std::size_t at = read.find(kTagMark, from); at != std::string_view::npos; at = read.find(kTagMark, at + 1)) {
        // A lone mark in chat is passed over: the closing mark must lie five bytes on, as in
        // "hi¶Stat¶", with marks at 2 and 7.
        if (at + kTagSize <= read.size() && read[at + kTagSize - 1] == kTagMark)
            return at;
    }
    return std::string_view::npos;
}

// The IRC command of a line ":prefix COMMAND params", or empty.
std::string_view ircCommand(std::string_view line, std::string_view &params)
{
    // params is written only when a command is found. ":srv 353 me = #bench :a b" returns "353"
    // and leaves "me = #bench :a b" in params.
    if (!startsWith(line, ":"))
        return {};
    const std::size_t sp = line.find(' ');
    if (sp == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(sp + 1);
    const std::size_t sp2 = rest.find(' ');
    params = sp2 == std::string_view::npos ? std::string_view() : rest.substr(sp2 + 1);
    return rest.substr(0, sp2);
}

} // namespace

SoakWire::SoakWire(const ChatWire &wire)
    : m_wire(wire)
    , m_irc(wire.label() == "irc")
{
}

std::string SoakWire::namesRequest() const
{
    return m_irc ? "NAMES " + std::string(kChannel) + "\r\n" : std::string("/names");
}

std::optional<std::vector<std::string>> SoakWire::namesIn(const ChatWire::Message &message) const
{
    std::string_view list;
    if (m_irc) {
        std::string_view params;
        if (message.kind != ChatWire::Kind::Other || ircCommand(message.text, params) != "353")
            return std::nullopt;
        const std::size_t colon = params.find(" :");
        list = colon == std::string_view::npos ? std::string_view() : params.substr(colon + 2);
    } else {
        if (message.kind != ChatWire::Kind::UserList)
            return std::nullopt;
        list = message.text;
    }
    const std::string_view separator = m_irc ? " " : ", ";
    std::vector<std::string> names;
    while (!list.empty()) {
        const std::size_t end = list.find(separator);
        std::string_view name = list.substr(0, end);
        // IRC puts @ or + before a name to show rank; the bare name is what callers compare.
        while (!name.empty() && (name.front() == '@' || name.front() == '+'))
            name.remove_prefix(1);
        if (!name.empty())
            names.emplace_back(name);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + separator.size());
    }
    // An empty list is still an answer, unlike nullopt, which means the message was no list.
    return names;
}

bool SoakWire::endsNames(const ChatWire::Message &message) const
{
    // namesIn takes only Other messages on IRC, so a message that ends the answer carries no names
    // there.
    return message.kind == ChatWire::Kind::UserList;
}

std::optional<std::string> SoakWire::leaverIn(const ChatWire::Message &message) const
{
    if (message.kind != ChatWire::Kind::Other)
        return std::nullopt;
    const std::string_view m = message.text;
    if (m_irc) {
        std::string_view params;
        if (ircCommand(m, params) != "QUIT")
            return std::nullopt;
        // ":ann!x QUIT :bye" gives "ann!x", then "ann"; without a '!' the whole prefix is the
        // name.
        const std::string_view prefix = m.substr(1, m.find(' ') - 1);
        return std::string(prefix.substr(0, prefix.find('!')));
    }
    static constexpr std::string_view kHead = "\xB6Stat\xB6*** ";
    static constexpr std::string_view kLeft = " Has Left Multi Server.";
    // The length test keeps head and tail from overlapping in a short message, and the length
    // worked out below from going under zero.
    if (!startsWith(m, kHead) || m.size() < kHead.size() + kLeft.size() || m.substr(m.size() - kLeft.size()) != kLeft)
        return std::nullopt;
    return std::string(m.substr(kHead.size(), m.size() - kHead.size() - kLeft.size()));
}

int SoakWire::forEachServerMessage(const ChatWire::Message &message,
                                   const std::function<void(const ChatWire::Message &)> &each) const
{
    using Kind = ChatWire::Kind;
    if (m_irc || (message.kind != Kind::Chat && message.kind != Kind::OwnChat && message.kind != Kind::Other)) {
        each(message);
        return 1;
    }
    // A chat message's text runs to the end of the read; any other message
    // is the whole read.
    const std::string_view text = message.text;
    std::size_t from = 0;
    // Its own tag must be stepped over whole: starting at 1 in "¶Stat¶Text¶" would take the
    // closing mark at 5 for a new tag, as another lies at 10.
    if (message.kind == Kind::Other)
        from = nextTag(text, 0) == 0 ? kTagSize : 1;
    const std::size_t next = nextTag(text, from);
    if (next == std::string_view::npos) {
        each(message);
        return 1;
    }
    // The copy keeps the kind and the sender, and only the text is shortened.
    ChatWire::Message first = message;
    first.text = text.substr(0, next);
    each(first);
    return 1 + forEachServerMessage(m_wire.classify(text.substr(next)), each);
}
