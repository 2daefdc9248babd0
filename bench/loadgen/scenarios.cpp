#include "bench/loadgen/scenarios.h"

#include "bench/loadgen/procstats.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

// The body every benchmark line carries, so lines have a chat line's size.
constexpr std::string_view kFiller = " the quick brown fox jumps over the lazy dog";

// How long one fan-out line may take to reach everybody.
constexpr std::int64_t kLineDeadlineNs = 10'000'000'000;
// A pause after each fan-out line: late duplicates show up in it, and the
// server starts the next line idle.
constexpr std::int64_t kLineGapNs = 50'000'000;
// How long a whole burst may take before it counts as failed.
constexpr std::int64_t kBurstDeadlineNs = 120'000'000'000;
// A burst in which no line arrived for this long has stalled: a sender
// whose echo came joined to another line never says its next one.
constexpr std::int64_t kBurstStallNs = 3'000'000'000;

std::string fanoutText(int line)
{
    char head[16];
    std::snprintf(head, sizeof head, "F%03d", line);
    return head + std::string(kFiller);
}

std::string burstText(int sender, int seq)
{
    char head[16];
    std::snprintf(head, sizeof head, "B%02d.%03d", sender, seq);
    return head + std::string(kFiller);
}

// The head "Bss.qqq" of a burst line: its sender and sequence number.
constexpr std::size_t kBurstHeadSize = 7;

bool parseBurstHead(std::string_view head, int &sender, int &seq)
{
    if (head.size() < kBurstHeadSize || head[0] != 'B' || head[3] != '.')
        return false;
    return std::from_chars(head.data() + 1, head.data() + 3, sender).ec == std::errc()
           && std::from_chars(head.data() + 4, head.data() + 7, seq).ec == std::errc();
}

// A whole burst line, exactly; anything else (two joined, one cut) is none.
bool parseBurstText(std::string_view text, int &sender, int &seq)
{
    return parseBurstHead(text, sender, seq) && text == burstText(sender, seq);
}

struct CpuMark
{
    std::int64_t ns = 0;
    std::int64_t ticks = 0;
};

CpuMark cpuOf(pid_t pid)
{
    const ProcessSample s = sampleProcess(pid);
    return {s.cpuNs, s.cpuTicks};
}

} // namespace

void DeliveryFigures::noteFault(std::string_view message)
{
    // Enough to see the pattern; the count says how many.
    constexpr std::size_t kSamples = 4;
    constexpr std::size_t kSampleChars = 160;
    ++faults;
    if (faultSamples.size() >= kSamples)
        return;
    std::string printable;
    for (char c : message.substr(0, kSampleChars)) {
        if (c == '\xB6')
            printable += "<P>"; // the tag marker
        else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            printable += '?';
        else
            printable += c;
    }
    faultSamples.push_back(printable);
}

FanoutFigures runFanout(LoadRunner &runner, const ChatWire &wire, pid_t serverPid, int lines)
{
    FanoutFigures f;
    std::deque<LoadClient> &clients = runner.clients();
    const int n = int(clients.size());
    const int expected = wire.echoesOwnLines() ? n : n - 1;
    std::vector<int> lastLine(clients.size(), -1);

    int current = -1;
    std::string currentText;
    int got = 0;
    std::int64_t lastAt = 0;
    runner.setHandler([&](LoadClient &c, const ChatWire::Message &m, std::int64_t at) {
        if (m.kind != ChatWire::Kind::Chat && m.kind != ChatWire::Kind::OwnChat)
            return;
        if (m.text != currentText || lastLine[std::size_t(c.index)] == current) {
            f.noteFault(m.text);
            return;
        }
        lastLine[std::size_t(c.index)] = current;
        ++got;
        ++f.delivered;
        lastAt = std::max(lastAt, at);
    });

    const CpuMark before = cpuOf(serverPid);
    for (int line = 0; line < lines; ++line) {
        current = line;
        currentText = fanoutText(line);
        got = 0;
        lastAt = 0;
        // Senders spread over the clients, so no one slot is favoured.
        LoadClient &sender = clients[std::size_t((line * 97) % n)];
        const std::int64_t sentAt = nowNs();
        runner.send(sender, wire.chatLine(currentText));
        if (!runner.runUntil([&] { return got >= expected; }, sentAt + kLineDeadlineNs)) {
            f.missing += expected - got;
            break;
        }
        f.latenciesMs.push_back(double(lastAt - sentAt) / 1e6);
        runner.runUntil([] { return false; }, nowNs() + kLineGapNs);
    }
    const CpuMark after = cpuOf(serverPid);
    f.cpuNs = after.ns - before.ns;
    f.cpuTicks = after.ticks - before.ticks;
    runner.setHandler({});
    return f;
}

BurstFigures runBurst(LoadRunner &runner, const ChatWire &wire, pid_t serverPid, int senders, int lines)
{
    BurstFigures f;
    std::deque<LoadClient> &clients = runner.clients();
    const int n = int(clients.size());
    const int perSender = lines / senders;

    // Sender k is client k * n / senders; senderOf maps a client back.
    std::vector<int> senderClient(static_cast<std::size_t>(senders));
    std::vector<int> senderOf(clients.size(), -1);
    for (int k = 0; k < senders; ++k) {
        senderClient[std::size_t(k)] = k * n / senders;
        senderOf[std::size_t(senderClient[std::size_t(k)])] = k;
    }
    std::vector<int> nextToSay(std::size_t(senders), 0);

    // Per client: the next line expected from each sender, and the count.
    std::vector<std::vector<int>> nextFrom(clients.size(), std::vector<int>(std::size_t(senders), 0));
    std::vector<int> received(clients.size(), 0);
    std::int64_t expectedTotal = 0;
    std::vector<int> expectedBy(clients.size());
    for (int i = 0; i < n; ++i) {
        const bool isSender = senderOf[std::size_t(i)] >= 0;
        expectedBy[std::size_t(i)] =
            (isSender && !wire.echoesOwnLines()) ? perSender * (senders - 1) : perSender * senders;
        expectedTotal += expectedBy[std::size_t(i)];
    }

    const auto sayNext = [&](int k) {
        const int seq = nextToSay[std::size_t(k)]++;
        if (seq >= perSender)
            return;
        const std::string text = burstText(k, seq);
        LoadClient &c = clients[std::size_t(senderClient[std::size_t(k)])];
        // One write: the line and, where the server echoes nothing, the probe.
        runner.send(c, wire.chatLine(text) + wire.probe(text.substr(0, kBurstHeadSize)));
    };

    std::int64_t lastAt = 0;
    runner.setHandler([&](LoadClient &c, const ChatWire::Message &m, std::int64_t at) {
        const int self = senderOf[std::size_t(c.index)];
        if (m.kind == ChatWire::Kind::Pong) {
            int k = 0, seq = 0;
            if (self >= 0 && parseBurstHead(m.text, k, seq) && k == self && seq == nextToSay[std::size_t(k)] - 1)
                sayNext(k);
            return;
        }
        if (m.kind != ChatWire::Kind::Chat && m.kind != ChatWire::Kind::OwnChat)
            return;
        int k = 0, seq = 0;
        if (!parseBurstText(m.text, k, seq) || k >= senders || (m.kind == ChatWire::Kind::OwnChat) != (k == self)) {
            f.noteFault(m.text);
            return;
        }
        int &next = nextFrom[std::size_t(c.index)][std::size_t(k)];
        if (seq != next) {
            f.noteFault(m.text); // a duplicate, or a line that overtook another
            return;
        }
        ++next;
        ++received[std::size_t(c.index)];
        ++f.delivered;
        lastAt = std::max(lastAt, at);
        if (m.kind == ChatWire::Kind::OwnChat && seq == nextToSay[std::size_t(k)] - 1)
            sayNext(k);
    });

    const CpuMark before = cpuOf(serverPid);
    const std::int64_t start = nowNs();
    for (int k = 0; k < senders; ++k)
        sayNext(k);
    runner.runUntil([&] { return f.delivered >= expectedTotal || nowNs() - std::max(lastAt, start) > kBurstStallNs; },
                    start + kBurstDeadlineNs);
    f.totalMs = double((lastAt ? lastAt : nowNs()) - start) / 1e6;
    // Late extras (duplicates) would show up here.
    runner.runUntil([] { return false; }, nowNs() + kLineGapNs * 4);
    const CpuMark after = cpuOf(serverPid);
    f.cpuNs = after.ns - before.ns;
    f.cpuTicks = after.ticks - before.ticks;
    f.missing = expectedTotal - f.delivered;
    runner.setHandler({});
    return f;
}
