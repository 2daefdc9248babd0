#pragma once

#include "chatwire.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One simulated user: a non-blocking loopback connection and where it is in
// its login.
struct LoadClient
{
    enum class Login { Connecting, AwaitGreeting, AwaitUserList, In, Closed };

    int fd = -1;
    int index = 0;
    std::string name;
    Login login = Login::Connecting;
    std::string carry;  // IRC: an unfinished line
    std::string unsent; // what the system did not take yet
};

// Many clients on one epoll loop. A single thread and one read per
// readiness keep the generator's own cost low and mirror how a Parlino
// client reads: whatever one read returns is one message.
//
// Every wait takes a deadline; a run that misses it reports an error
// instead of hanging.
class LoadRunner
{
public:
    // A message for a client that has logged in; `atNs` is when its read
    // returned.
    using Handler = std::function<void(LoadClient &, const ChatWire::Message &, std::int64_t atNs)>;

    LoadRunner(const ChatWire &wire, unsigned port);
    ~LoadRunner();
    LoadRunner(const LoadRunner &) = delete;
    LoadRunner &operator=(const LoadRunner &) = delete;

    // Connects `count` clients named u001, u002, ... and logs each in,
    // at most `window` of them at a time. True when all are in.
    bool logIn(int count, int window, std::int64_t deadlineNs);

    // Runs until no byte has arrived for `quietMs`.
    bool waitQuiet(int quietMs, std::int64_t deadlineNs);

    // Runs the loop until `done` holds; false at the deadline or on error.
    bool runUntil(const std::function<bool()> &done, std::int64_t deadlineNs);

    void send(LoadClient &client, std::string_view bytes);

    std::vector<LoadClient> &clients() { return m_clients; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const std::string &error() const { return m_error; }
    std::int64_t lastArrivalNs() const { return m_lastArrivalNs; }
    // Reads that held nothing the current scenario expected.
    std::int64_t strayMessages() const { return m_stray; }

private:
    bool pollOnce(int timeoutMs);
    void startConnect(LoadClient &client);
    void onWritable(LoadClient &client);
    void onReadable(LoadClient &client);
    void onMessage(LoadClient &client, const ChatWire::Message &message, std::int64_t atNs);
    void watch(LoadClient &client, bool wantWrite);
    void fail(const std::string &why);

    const ChatWire &m_wire;
    unsigned m_port;
    int m_epoll = -1;
    std::vector<LoadClient> m_clients;
    Handler m_handler;
    std::vector<std::string> m_messages; // reused for every read
    std::string m_error;
    int m_loggedIn = 0;
    std::int64_t m_lastArrivalNs = 0;
    std::int64_t m_stray = 0;
};
