#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The lines of a flood, and what every receiver got of them.
//
// Each sender says numbered lines of one fixed length; together they form
// the sender's stream. A receiver must get every sender's stream whole,
// once and in order. Over IRC every chat message is one line. Over Parlino
// the server turns whatever one read from the sender returned into one chat
// message, so a message carries any stretch of the stream; the stretches
// must join up exactly.
class StreamCheck
{
public:
    explicit StreamCheck(bool oneLinePerMessage);

    // A sender and its `lines` lines; returns its number.
    int addSender(const std::string &name, int lines);
    int senderCount() const { return int(m_senders.size()); }
    const std::string &senderName(int sender) const { return m_senders[std::size_t(sender)].name; }
    std::size_t lineBytes() const { return m_lineBytes; }

    // Line `index` of `sender`, without its line end.
    std::string_view line(int sender, int index) const;
    // The sender's first `lines` lines as one stream, line ends included.
    std::string_view stream(int sender, int lines) const;
    int linesOf(int sender) const { return m_senders[std::size_t(sender)].lines; }

    // The sender has handed its first `lines` lines to the server.
    void setSent(int sender, int lines) { m_senders[std::size_t(sender)].sent = lines; }
    int sent(int sender) const { return m_senders[std::size_t(sender)].sent; }

    // A receiver, by the client's index; `self` is the sender it is (or -1),
    // whose own lines it gets back only where the server echoes them.
    void addReceiver(int clientIndex, int self, bool getsOwnLines);
    bool isReceiver(int clientIndex) const { return m_receivers.count(clientIndex) > 0; }

    // One chat message from `from` to a receiver: its text.
    void take(int clientIndex, std::string_view from, std::string_view text);

    // Every receiver holds every line sent so far.
    bool complete() const;
    std::int64_t linesDelivered() const;
    std::int64_t linesMissing() const;
    std::int64_t messages() const { return m_messages; }
    std::int64_t faults() const { return m_faults; }
    const std::vector<std::string> &faultSamples() const { return m_faultSamples; }

private:
    struct Sender
    {
        std::string name;
        std::string text; // every line, line ends included
        int lines = 0;
        int sent = 0;
    };
    struct Receiver
    {
        int self = -1;
        bool getsOwnLines = true;
        std::vector<std::size_t> offset; // bytes of each sender's stream taken
        std::vector<bool> broken;        // a fault stopped the check of that sender
    };

    bool expects(const Receiver &r, int sender) const { return sender != r.self || r.getsOwnLines; }
    void fault(const std::string &what);

    bool m_oneLinePerMessage;
    std::size_t m_lineBytes = 0;
    std::vector<Sender> m_senders;
    std::unordered_map<std::string, int> m_senderByName;
    std::unordered_map<int, Receiver> m_receivers;
    std::int64_t m_messages = 0;
    std::int64_t m_faults = 0;
    std::vector<std::string> m_faultSamples;
};
