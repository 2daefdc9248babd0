/*
 * Builds the numbered text of a flood and checks what arrived at the receivers against it.
 * addSender() writes a sender's whole stream beforehand; line() and stream() hand out pieces of it
 * to be said. take() compares an incoming message with the stream at the offset that receiver has
 * reached for that sender, and moves the offset on when it matches. The bound is the sender's sent
 * count, so setSent() has to be called before the lines can come back. linesMissing() and
 * complete() are worked out from the offsets, while mismatches are counted apart as faults.
 */
#include "tests/soak/streamcheck.h"

#include <cstdio>

namespace {

// What fills every line to a chat line's size.
constexpr std::string_view kFiller = "the quick brown fox jumps over the lazy dog";
// Sender names are this long ("s001"), so every line has the same length.
constexpr std::size_t kNameChars = 4;
// The padding is a minimum: numbers up to 999999 keep the line length fixed, and a seventh digit
// would shift all offsets after it.
constexpr int kNumberDigits = 6;
// Enough faults to see the pattern; the count says how many.
constexpr std::size_t kFaultSamples = 6;
constexpr std::size_t kSampleChars = 100;

std::string printable(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, kSampleChars)) {
        const auto u = static_cast<unsigned char>(c);
        out += c == '\xB6' ? std::string("<P>") : (u < 0x20 || u >= 0x7F) ? std::string("?") : std::string(1, c);
    }
    return out;
}

} // namespace

// The parts add up to 4 + 1 + 6 + 1 + 43 + 1 = 56 bytes, the last one being the line end. All
// offsets are divided by this to count lines.
StreamCheck::StreamCheck(bool oneLinePerMessage)
    : m_oneLinePerMessage(oneLinePerMessage)
    , m_lineBytes(kNameChars + 1 + kNumberDigits + 1 + kFiller.size() + 1)
{
}

int StreamCheck::addSender(const std::string &name, int lines)
{
    Sender s;
    // The text carries the name cut or padded to four characters, but m_senderByName below keeps
    // the full name, which is what take() looks up.
    s.name = name.substr(0, kNameChars);
    s.name.resize(kNameChars, '_');
    s.lines = lines;
    s.text.reserve(std::size_t(lines) * m_lineBytes);
    char number[16];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(number, sizeof number, " %0*d ", kNumberDigits, i);
        s.text += s.name;
        s.text += number;
        s.text += kFiller;
        s.text += '\n';
    }
    const int index = int(m_senders.size());
    m_senderByName[name] = index;
    m_senders.push_back(std::move(s));
    // Receivers added earlier need a place for the new sender too, since their vectors are indexed
    // by sender number.
    for (auto &[client, r] : m_receivers) {
        r.offset.push_back(0);
        r.broken.push_back(false);
    }
    return index;
}

std::string_view StreamCheck::line(int sender, int index) const
{
    return std::string_view(m_senders[std::size_t(sender)].text)
        .substr(std::size_t(index) * m_lineBytes, m_lineBytes - 1);
}

std::string_view StreamCheck::stream(int sender, int lines) const
{
    return std::string_view(m_senders[std::size_t(sender)].text).substr(0, std::size_t(lines) * m_lineBytes);
}

void StreamCheck::addReceiver(int clientIndex, int self, bool getsOwnLines)
{
    Receiver r;
    r.self = self;
    r.getsOwnLines = getsOwnLines;
    r.offset.assign(m_senders.size(), 0);
    r.broken.assign(m_senders.size(), false);
    m_receivers[clientIndex] = std::move(r);
}

void StreamCheck::fault(const std::string &what)
{
    ++m_faults;
    if (m_faultSamples.size() < kFaultSamples)
        m_faultSamples.push_back(what);
}

// A message counts in m_messages before its sender is looked up, so one from an unknown sender
// counts as well. After a mismatch the rest of that sender's stream goes unchecked for this
// receiver, so one lost stretch gives one fault and not a flood of them.
void StreamCheck::take(int clientIndex, std::string_view from, std::string_view text)
{
    const auto receiver = m_receivers.find(clientIndex);
    if (receiver == m_receivers.end())
        return;
    Receiver &r = receiver->second;
    ++m_messages;
    const auto sender = m_senderByName.find(std::string(from));
    if (sender == m_senderByName.end() || !expects(r, sender->second)) {
        fault("a line from " + std::string(from) + ": \"" + printable(text) + "\"");
        return;
    }
    const int s = sender->second;
    if (r.broken[std::size_t(s)])
        return;
    const Sender &expected = m_senders[std::size_t(s)];
    std::size_t &offset = r.offset[std::size_t(s)];
    const std::size_t sentBytes = std::size_t(expected.sent) * m_lineBytes;
    // IRC: one whole line without its end. Parlino: the next stretch.
    const std::size_t length = m_oneLinePerMessage ? text.size() + 1 : text.size();
    // Tested first because the comparisons below read the text at this offset. With one line sent
    // (56 bytes) an 80-byte stretch at offset 0 does not fit, even if its bytes are right.
    const bool fits = offset + length <= sentBytes;
    // The IRC side also needs the length check: two lines joined by a line end would otherwise
    // match as one message.
    const bool matches =
        fits
        && (m_oneLinePerMessage ? expected.text.compare(offset, text.size(), text) == 0
                                      && expected.text[offset + text.size()] == '\n' && text.size() + 1 == m_lineBytes
                                : expected.text.compare(offset, text.size(), text) == 0);
    if (!matches) {
        r.broken[std::size_t(s)] = true;
        char where[96];
        std::snprintf(where, sizeof where, "client %d, from %s at byte %zu: ", clientIndex, expected.name.c_str(),
                      offset);
        fault(where + std::string(fits ? "not the next bytes" : "more than was sent") + ": \"" + printable(text)
              + "\"");
        return;
    }
    offset += length;
}

// This looks at offsets and not at faults: a line repeated after the last one is a fault but
// leaves nothing missing, so faults() has to be asked as well.
bool StreamCheck::complete() const
{
    return linesMissing() == 0;
}

std::int64_t StreamCheck::linesDelivered() const
{
    std::int64_t lines = 0;
    for (const auto &[client, r] : m_receivers) {
        // Division drops a line that has arrived in part: 80 bytes taken count as one line.
        for (std::size_t s = 0; s < m_senders.size(); ++s)
            lines += std::int64_t(r.offset[s] / m_lineBytes);
    }
    return lines;
}

std::int64_t StreamCheck::linesMissing() const
{
    std::int64_t missing = 0;
    for (const auto &[client, r] : m_receivers) {
        for (std::size_t s = 0; s < m_senders.size(); ++s) {
            if (!expects(r, int(s)))
                continue;
            // Measured against what was sent, not against all prepared lines. A stream that broke
            // keeps its offset, so its remaining lines count as missing.
            missing += std::int64_t(m_senders[s].sent) - std::int64_t(r.offset[s] / m_lineBytes);
        }
    }
    return missing;
}
