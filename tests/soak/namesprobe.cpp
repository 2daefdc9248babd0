/*
 * Times a user-list request on one client and keeps the list it got. ask stamps the time and
 * sends, offer gathers the reply from the messages handed to it and closes the question, and a
 * stamp of 0 means none is open. The waiting calls can succeed only if messages from the runner's
 * loop reach offer while they run.
 */
#include "tests/soak/namesprobe.h"

#include "bench/loadgen/procstats.h"

namespace {

// Between two questions while waiting for leaves to be handled.
constexpr std::int64_t kRecheckNs = 100'000'000;

} // namespace

NamesProbe::NamesProbe(LoadRunner &runner, const SoakWire &wire, LoadClient &client)
    : m_runner(runner)
    , m_wire(wire)
    , m_client(client)
{
}

void NamesProbe::ask(std::int64_t nowNs)
{
    if (waiting())
        return;
    m_askedAtNs = nowNs;
    m_collecting.clear();
    m_runner.send(m_client, m_wire.namesRequest());
}

void NamesProbe::keepAsking(std::int64_t nowNs, std::int64_t intervalNs)
{
    if (!waiting() && nowNs - m_answeredAtNs >= intervalNs)
        ask(nowNs);
}

bool NamesProbe::offer(const ChatWire::Message &message, std::int64_t atNs)
{
    const auto names = m_wire.namesIn(message);
    if (names)
        m_collecting.insert(m_collecting.end(), names->begin(), names->end());
    // Parlino's list ends itself; IRC's ends with its 366.
    const bool ends = m_wire.isIrc() ? m_wire.endsNames(message) : bool(names);
    if (!ends)
        return bool(names);
    // An answer nobody is waiting for is still consumed, but leaves the latencies and the last
    // list alone.
    if (waiting()) {
        m_latenciesMs.push_back(double(atNs - m_askedAtNs) / 1e6);
        m_askedAtNs = 0;
        m_answeredAtNs = atNs;
        m_lastNames = m_collecting;
    }
    m_collecting.clear();
    return true;
}

bool NamesProbe::askAndWait(std::int64_t deadlineNs)
{
    // If a question was already open, ask sends nothing and its answer is the one that counts
    // here.
    const int before = answers();
    ask(nowNs());
    return m_runner.runUntil([&] { return answers() > before; }, deadlineNs);
}

bool NamesProbe::waitForNames(const std::vector<std::string> &expected, std::int64_t deadlineNs)
{
    while (nowNs() < deadlineNs) {
        if (!askAndWait(deadlineNs))
            return false;
        if (m_lastNames == expected)
            return true;
        // The predicate never holds, so this is a pause in which the loop still runs.
        m_runner.runUntil([] { return false; }, nowNs() + kRecheckNs);
    }
    return false;
}

std::string joinNames(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}
