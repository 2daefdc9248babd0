#pragma once

#include "bench/loadgen/chatwire.h"

#include <cstdint>
#include <deque>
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
    std::string carry;   // IRC: an unfinished line
    std::string unsent;  // what the system did not take yet
    bool reading = true; // false: the client leaves what arrives unread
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
    // A client was greeted (its name request or join leaves right after
    // this) or is in; `login` tells which.
    using LoginHandler = std::function<void(LoadClient &)>;
    // The server turned a client away or kicked it (Refused, with the
    // message), or ended its connection (Closed).
    enum class End { Refused, Closed };
    using EndHandler = std::function<void(LoadClient &, End, std::string_view message, std::int64_t atNs)>;

    LoadRunner(const ChatWire &wire, unsigned port);
    ~LoadRunner();
    LoadRunner(const LoadRunner &) = delete;
    LoadRunner &operator=(const LoadRunner &) = delete;

    // Connects `count` more clients named prefix + 001, 002, ... and logs
    // each in, at most `window` of them at a time. True when all are in.
    bool logIn(int count, int window, std::int64_t deadlineNs, const std::string &prefix = "u");

    // One more client, connecting now; it logs in as the loop runs.
    LoadClient &addClient(const std::string &name);
    // Connects a client that has ended again, under a new name.
    void restart(LoadClient &client, const std::string &name);
    // Drops the connection with a reset, as a crashed or unplugged client
    // would leave it.
    void reset(LoadClient &client);
    // A client that stops reading lets the server's data pile up.
    void setReading(LoadClient &client, bool reading);

    // Runs until no byte has arrived for `quietMs`.
    bool waitQuiet(int quietMs, std::int64_t deadlineNs);

    // Runs the loop until `done` holds; false at the deadline or on error.
    bool runUntil(const std::function<bool()> &done, std::int64_t deadlineNs);

    void send(LoadClient &client, std::string_view bytes);

    // A deque, so a client stays where it is while more are added.
    std::deque<LoadClient> &clients() { return m_clients; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void setLoginHandler(LoginHandler handler) { m_loginHandler = std::move(handler); }
    // Without an end handler, a refusal or a closed connection fails the run.
    void setEndHandler(EndHandler handler) { m_endHandler = std::move(handler); }
    // Clients logged in and not ended since.
    int loggedIn() const { return m_loggedIn; }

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
    void closeClient(LoadClient &client);
    void ended(LoadClient &client, End how, std::string_view message, std::int64_t atNs);
    void fail(const std::string &why);

    const ChatWire &m_wire;
    unsigned m_port;
    int m_epoll = -1;
    std::deque<LoadClient> m_clients;
    Handler m_handler;
    LoginHandler m_loginHandler;
    EndHandler m_endHandler;
    std::vector<std::string> m_messages; // reused for every read
    std::string m_error;
    int m_loggedIn = 0;
    std::int64_t m_lastArrivalNs = 0;
    std::int64_t m_stray = 0;
};
