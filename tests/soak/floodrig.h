#pragma once

#include "bench/loadgen/loadrunner.h"
#include "tests/soak/namesprobe.h"
#include "tests/soak/serverwatch.h"
#include "tests/soak/soaktarget.h"
#include "tests/soak/streamcheck.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Senders that say numbered lines as fast as TCP takes them, listeners and a
// probe that read everything, and the checks on what they read: the set-up
// the flood and the slow reader share.
//
// Senders are s001, s002, ...; listeners l001, l002, ...; the probe comes
// last, so over Parlino it holds the highest slot.
class FloodRig
{
public:
    FloodRig(const SoakTarget &target, LoadRunner &runner);

    // Logs everybody in; every one of them is a receiver of every line.
    bool logIn(int senders, int listeners, int linesPerSender);
    // A client that is in but takes no part in the check (the slow reader).
    LoadClient *logInBystander(const std::string &name);

    // Starts the senders; each stops after `limit` lines (see setLimit).
    void start(int limit);
    void setLimit(int limit) { m_limit = limit; }
    int limit() const { return m_limit; }

    // One turn of the loop: feeds the senders, asks the probe, samples the
    // server's memory.
    void service(std::int64_t nowNs);
    bool allSent() const;
    // Every receiver has every line sent.
    bool delivered() const { return allSent() && m_check.complete(); }

    StreamCheck &check() { return m_check; }
    NamesProbe &probe() { return *m_probe; }
    ServerWatch &server() { return m_server; }
    LoadClient &sender(int s) { return m_runner.clients()[std::size_t(m_senderClients[std::size_t(s)])]; }
    int receiverCount() const { return m_receivers; }

    // Reads that held two server messages, and reads that did not begin
    // with one (a message cut in two).
    // Reads that held two server messages, once the chat has started and
    // while everybody logged in.
    std::int64_t joinedReads() const { return m_joinedReads; }
    std::int64_t joinedLoginReads() const { return m_joinedLoginReads; }
    std::int64_t cutReads() const { return m_cutReads; }
    // Bytes handed to the server by all senders so far.
    std::int64_t bytesSent() const { return m_bytesSent; }
    // The leave lines each receiver saw, by the name that left.
    int leavesSeen(const std::string &name) const;
    int receiversThatSawLeave(const std::string &name) const;
    // The longest a names question has waited, answered or not.
    double probeLongestWaitMs() const { return m_probeLongestWaitMs; }

private:
    void onMessage(LoadClient &client, const ChatWire::Message &message, std::int64_t atNs);
    void feed(int s);

    const SoakTarget &m_target;
    LoadRunner &m_runner;
    StreamCheck m_check;
    ServerWatch m_server;
    std::unique_ptr<NamesProbe> m_probe;
    std::vector<int> m_senderClients;
    int m_receivers = 0;
    int m_limit = 0;
    bool m_started = false;
    std::int64_t m_joinedReads = 0;
    std::int64_t m_joinedLoginReads = 0;
    std::int64_t m_cutReads = 0;
    std::int64_t m_bytesSent = 0;
    double m_probeLongestWaitMs = 0;
    std::map<std::string, std::map<int, int>> m_leaves; // name -> receiver -> count
};
