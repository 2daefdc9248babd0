#include "tests/soak/floodrig.h"

#include "bench/loadgen/procstats.h"

#include <algorithm>

namespace {

// How long logging in may take.
constexpr std::int64_t kLoginDeadlineNs = 120'000'000'000;
// Logins under way at one time.
constexpr int kLoginWindow = 16;
// A sender is fed more lines whenever less than this waits in it unsent, so
// the server always has something to read from it.
constexpr std::size_t kFeedBelowBytes = 64 * 1024;
// Lines added to a sender per feed.
constexpr int kFeedLines = 1024;
// The probe asks again this long after its last answer.
constexpr std::int64_t kProbeIntervalNs = 200'000'000;

} // namespace

FloodRig::FloodRig(const SoakTarget &target, LoadRunner &runner)
    : m_target(target)
    , m_runner(runner)
    , m_check(target.wire.isIrc())
    , m_server(target.pid)
{
    m_runner.setHandler([this](LoadClient &c, const ChatWire::Message &m, std::int64_t at) { onMessage(c, m, at); });
}

bool FloodRig::logIn(int senders, int listeners, int linesPerSender)
{
    const std::int64_t deadline = nowNs() + kLoginDeadlineNs;
    const int first = int(m_runner.clients().size());
    if (!m_runner.logIn(senders, kLoginWindow, deadline, "s")
        || !m_runner.logIn(listeners, kLoginWindow, deadline, "l"))
        return false;
    LoadClient &probeClient = m_runner.addClient("probe");
    if (!m_runner.runUntil([&] { return probeClient.login == LoadClient::Login::In; }, deadline))
        return false;
    m_probe = std::make_unique<NamesProbe>(m_runner, m_target.wire, probeClient);

    const bool echoes = m_target.wire.wire().echoesOwnLines();
    for (int s = 0; s < senders; ++s) {
        const int index = first + s;
        m_senderClients.push_back(index);
        m_check.addSender(m_runner.clients()[std::size_t(index)].name, linesPerSender);
    }
    for (int s = 0; s < senders; ++s)
        m_check.addReceiver(first + s, s, echoes);
    for (int l = 0; l < listeners; ++l)
        m_check.addReceiver(first + senders + l, -1, echoes);
    m_check.addReceiver(probeClient.index, -1, echoes);
    m_receivers = senders + listeners + 1;
    return true;
}

LoadClient *FloodRig::logInBystander(const std::string &name)
{
    LoadClient &c = m_runner.addClient(name);
    if (!m_runner.runUntil([&] { return c.login == LoadClient::Login::In; }, nowNs() + kLoginDeadlineNs))
        return nullptr;
    return &c;
}

void FloodRig::start(int limit)
{
    m_limit = limit;
    m_started = true;
    for (int s = 0; s < m_check.senderCount(); ++s)
        feed(s);
}

void FloodRig::feed(int s)
{
    LoadClient &c = sender(s);
    const int sent = m_check.sent(s);
    const int upTo = std::min({m_limit, m_check.linesOf(s), sent + kFeedLines});
    if (upTo <= sent || c.unsent.size() >= kFeedBelowBytes)
        return;
    std::string bytes;
    if (m_target.wire.isIrc()) {
        for (int i = sent; i < upTo; ++i)
            bytes += m_target.wire.wire().chatLine(m_check.line(s, i));
    } else {
        // Parlino: the lines back to back; the server makes one chat message
        // of whatever one read takes.
        const std::string_view stream = m_check.stream(s, upTo);
        bytes.assign(stream.substr(std::size_t(sent) * m_check.lineBytes()));
    }
    // Counted as sent before they leave: a receiver may see them at once.
    m_check.setSent(s, upTo);
    m_bytesSent += std::int64_t(bytes.size());
    m_runner.send(c, bytes);
}

void FloodRig::service(std::int64_t nowNs)
{
    if (m_started) {
        for (int s = 0; s < m_check.senderCount(); ++s)
            feed(s);
    }
    if (m_probe) {
        m_probe->keepAsking(nowNs, kProbeIntervalNs);
        m_probeLongestWaitMs = std::max(m_probeLongestWaitMs, double(m_probe->waitingForNs(nowNs)) / 1e6);
    }
    m_server.sample(nowNs);
}

bool FloodRig::allSent() const
{
    for (int s = 0; s < m_check.senderCount(); ++s) {
        if (m_check.sent(s) < std::min(m_limit, m_check.linesOf(s)))
            return false;
    }
    return true;
}

int FloodRig::leavesSeen(const std::string &name) const
{
    const auto it = m_leaves.find(name);
    int total = 0;
    if (it != m_leaves.end()) {
        for (const auto &[receiver, count] : it->second)
            total += count;
    }
    return total;
}

int FloodRig::receiversThatSawLeave(const std::string &name) const
{
    const auto it = m_leaves.find(name);
    return it == m_leaves.end() ? 0 : int(it->second.size());
}

void FloodRig::onMessage(LoadClient &client, const ChatWire::Message &message, std::int64_t atNs)
{
    // The probe's answer may share a read with chat that came before it, so
    // it is looked for in every piece.
    const bool fromProbe = m_probe && &client == &m_probe->client();
    const int pieces = m_target.wire.forEachServerMessage(message, [&](const ChatWire::Message &piece) {
        if (fromProbe && m_probe->offer(piece, atNs))
            return;
        switch (piece.kind) {
        case ChatWire::Kind::Chat:
        case ChatWire::Kind::OwnChat: m_check.take(client.index, piece.from, piece.text); break;
        case ChatWire::Kind::Other:
            if (const auto leaver = m_target.wire.leaverIn(piece))
                ++m_leaves[*leaver][client.index];
            else if (!m_target.wire.isIrc() && (piece.text.empty() || piece.text.front() != '\xB6'))
                ++m_cutReads;
            break;
        default: break;
        }
    });
    // While everybody logs in, this one loop connects and greets clients
    // besides reading, and may come back to a socket later than the
    // server's pacing allows for; those reads are counted apart.
    if (pieces > 1)
        ++(m_started ? m_joinedReads : m_joinedLoginReads);
}
