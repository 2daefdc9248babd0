#pragma once

#include "bench/loadgen/loadrunner.h"
#include "tests/soak/soakwire.h"

#include <cstdint>
#include <string>
#include <vector>

// One client that asks the server for its list of users and times the
// answer: how a soak sees that the server still answers, and which users
// the server still holds.
class NamesProbe
{
public:
    NamesProbe(LoadRunner &runner, const SoakWire &wire, LoadClient &client);

    LoadClient &client() { return m_client; }

    // Asks now, unless a question is still open.
    void ask(std::int64_t nowNs);
    // Asks again `intervalNs` after the last answer; call it from the loop.
    void keepAsking(std::int64_t nowNs, std::int64_t intervalNs);

    // Hands one message of the probe's client over; true when it belonged to
    // an answer.
    bool offer(const ChatWire::Message &message, std::int64_t atNs);

    bool waiting() const { return m_askedAtNs != 0; }
    // How long the open question has waited so far (0: none open).
    std::int64_t waitingForNs(std::int64_t nowNs) const { return m_askedAtNs ? nowNs - m_askedAtNs : 0; }
    int answers() const { return int(m_latenciesMs.size()); }
    const std::vector<double> &latenciesMs() const { return m_latenciesMs; }
    const std::vector<std::string> &lastNames() const { return m_lastNames; }

    // Asks and runs the loop until the answer; false at the deadline.
    bool askAndWait(std::int64_t deadlineNs);
    // Asks until the list is exactly `expected` (in order), as leaves are
    // still being handled; false at the deadline.
    bool waitForNames(const std::vector<std::string> &expected, std::int64_t deadlineNs);

private:
    LoadRunner &m_runner;
    const SoakWire &m_wire;
    LoadClient &m_client;
    std::int64_t m_askedAtNs = 0;
    std::int64_t m_answeredAtNs = 0;
    std::vector<std::string> m_collecting; // IRC: names of the answer so far
    std::vector<std::string> m_lastNames;
    std::vector<double> m_latenciesMs;
};

// "a, b, c": a list of names for a report.
std::string joinNames(const std::vector<std::string> &names);
