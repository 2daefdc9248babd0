/*
 * Drives many simulated chat users over non-blocking loopback sockets, from one thread and one
 * epoll set. addClient() and restart() open a socket; after that pollOnce() moves each client on,
 * with onWritable() finishing the connect and flushing queued bytes, and onReadable() passing
 * split and classified messages to onMessage(), which steps the login and then feeds the
 * scenario's handler. An epoll entry carries the client's index in m_clients, so clients keep
 * their place there even after they end. The first failure stays in m_error and makes pollOnce()
 * and the loops built on it return false.
 */
#include "bench/loadgen/loadrunner.h"

#include "bench/loadgen/procstats.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One read takes at most this much; far more than any message here.
constexpr std::size_t kReadBytes = 64 * 1024;
// Events taken from the kernel per wait.
constexpr int kMaxEvents = 256;
// The longest single wait, so deadlines are noticed in time.
constexpr int kMaxWaitMs = 50;

} // namespace

LoadRunner::LoadRunner(const ChatWire &wire, unsigned port)
    : m_wire(wire)
    , m_port(port)
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
{
    if (m_epoll < 0)
        fail(std::string("epoll_create1: ") + std::strerror(errno));
}

LoadRunner::~LoadRunner()
{
    for (LoadClient &c : m_clients) {
        if (c.fd >= 0)
            close(c.fd);
    }
    if (m_epoll >= 0)
        close(m_epoll);
}

void LoadRunner::fail(const std::string &why)
{
    if (m_error.empty())
        m_error = why;
}

void LoadRunner::watch(LoadClient &client, bool wantWrite)
{
    epoll_event ev{};
    ev.events = (client.reading ? EPOLLIN : 0u) | (wantWrite ? EPOLLOUT : 0u);
    ev.data.u32 = std::uint32_t(client.index);
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, client.fd, &ev);
}

void LoadRunner::startConnect(LoadClient &client)
{
    client.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (client.fd < 0) {
        fail(std::string("socket: ") + std::strerror(errno) + " (raise the open-file limit: ulimit -n)");
        return;
    }
    // Our own lines leave at once; Nagle would add the generator's delay to
    // the server's figures.
    const int one = 1;
    setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(m_port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only, always
    // A non-blocking connect normally ends in EINPROGRESS; its outcome shows up later as
    // writability, which is why EPOLLOUT is asked for below.
    if (connect(client.fd, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0 && errno != EINPROGRESS) {
        fail(std::string("connect: ") + std::strerror(errno));
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT;
    ev.data.u32 = std::uint32_t(client.index);
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, client.fd, &ev);
}

LoadClient &LoadRunner::addClient(const std::string &name)
{
    LoadClient &c = m_clients.emplace_back();
    c.index = int(m_clients.size()) - 1;
    c.name = name;
    startConnect(c);
    return c;
}

void LoadRunner::restart(LoadClient &client, const std::string &name)
{
    if (client.fd >= 0)
        closeClient(client);
    client.name = name;
    client.login = LoadClient::Login::Connecting;
    client.reading = true;
    startConnect(client);
}

void LoadRunner::closeClient(LoadClient &client)
{
    // Must come before the state is overwritten, or the count of logged-in clients would never
    // fall.
    if (client.login == LoadClient::Login::In)
        --m_loggedIn;
    client.login = LoadClient::Login::Closed;
    client.carry.clear();
    client.unsent.clear();
    if (client.fd >= 0) {
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, client.fd, nullptr);
        close(client.fd);
        // The -1 tells pollOnce(), onReadable() and send() that the client is gone, even while
        // events or messages of the same batch are still waiting for it.
        client.fd = -1;
    }
}

void LoadRunner::reset(LoadClient &client)
{
    if (client.fd >= 0) {
        // No lingering: close() sends a reset instead of a goodbye.
        const linger abort{1, 0};
        setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    closeClient(client);
}

void LoadRunner::setReading(LoadClient &client, bool reading)
{
    client.reading = reading;
    // Write interest is kept while a connect or queued bytes wait for it; dropping it would leave
    // them stuck.
    if (client.fd >= 0)
        watch(client, !client.unsent.empty() || client.login == LoadClient::Login::Connecting);
}

void LoadRunner::ended(LoadClient &client, End how, std::string_view message, std::int64_t atNs)
{
    if (m_endHandler) {
        m_endHandler(client, how, message, atNs);
        return;
    }
    if (how == End::Refused)
        fail(client.name + ": turned away: " + std::string(message.substr(0, 80)));
    else
        fail(client.name + ": the server closed the connection");
}

void LoadRunner::send(LoadClient &client, std::string_view bytes)
{
    if (bytes.empty() || client.fd < 0)
        return;
    // Earlier bytes are still queued, so new ones go behind them; sending directly would put them
    // ahead.
    if (!client.unsent.empty()) {
        client.unsent.append(bytes);
        return;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process.
    const ssize_t n = ::send(client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN) {
        fail(client.name + ": send: " + std::strerror(errno));
        return;
    }
    const std::size_t sent = n < 0 ? 0 : std::size_t(n);
    // Say 60 bytes go in and 40 are taken: the last 20 are kept in unsent, and onWritable() sends
    // them once there is room.
    if (sent < bytes.size()) {
        client.unsent.assign(bytes.substr(sent));
        watch(client, true);
    }
}

void LoadRunner::onWritable(LoadClient &client)
{
    if (client.login == LoadClient::Login::Connecting) {
        int err = 0;
        socklen_t len = sizeof err;
        // Writability only says that the connect is over; SO_ERROR says whether it worked.
        getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err != 0) {
            fail(client.name + ": connect: " + std::strerror(err));
            return;
        }
        client.login = LoadClient::Login::AwaitGreeting;
        // Write interest goes off before the first send, because send() turns it back on if bytes
        // are left over.
        watch(client, false);
        send(client, m_wire.onConnected(client.name));
        return;
    }
    // epoll is level-triggered here: with nothing to send, a socket still watched for writing
    // would end every wait at once.
    if (client.unsent.empty()) {
        watch(client, false);
        return;
    }
    const ssize_t n = ::send(client.fd, client.unsent.data(), client.unsent.size(), MSG_NOSIGNAL);
    if (n > 0)
        client.unsent.erase(0, std::size_t(n));
    if (client.unsent.empty())
        watch(client, false);
}

void LoadRunner::onReadable(LoadClient &client)
{
    static char buffer[kReadBytes];
    const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
    // Taken right after the read, so splitting and handling this data do not add to its arrival
    // time.
    const std::int64_t at = nowNs();
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR)
            return;
        // A reset is treated as a close and falls through to the branch below, not as a read
        // error.
        if (errno != ECONNRESET) {
            fail(client.name + ": recv: " + std::strerror(errno));
            return;
        }
    }
    if (n <= 0) {
        // Closed before the report, so an end handler sees fd at -1 and may restart the client at
        // once.
        closeClient(client);
        ended(client, End::Closed, {}, at);
        return;
    }
    m_lastArrivalNs = at;
    m_messages.clear();
    m_wire.split(client.carry, std::string_view(buffer, std::size_t(n)), m_messages);
    for (const std::string &m : m_messages) {
        if (client.fd < 0)
            break; // a handler ended the client
        onMessage(client, m_wire.classify(m), at);
    }
}

void LoadRunner::onMessage(LoadClient &client, const ChatWire::Message &message, std::int64_t atNs)
{
    using Kind = ChatWire::Kind;
    switch (message.kind) {
    case Kind::Ping: send(client, m_wire.pongFor(message.text)); return;
    case Kind::Refused: ended(client, End::Refused, message.text, atNs); return;
    case Kind::Greeting:
        if (client.login == LoadClient::Login::AwaitGreeting) {
            client.login = LoadClient::Login::AwaitUserList;
            if (m_loginHandler)
                m_loginHandler(client); // may end the client before it names itself
            send(client, m_wire.onGreeting(client.name));
        }
        return;
    case Kind::UserList:
        if (client.login == LoadClient::Login::AwaitUserList) {
            client.login = LoadClient::Login::In;
            ++m_loggedIn;
            if (m_loginHandler)
                m_loginHandler(client);
            return;
        }
        break; // an answer to a later request: the scenario's
    default: break;
    }
    // Chat that reaches a client before it is in, or while no handler is set, only raises the
    // stray count.
    if (client.login == LoadClient::Login::In && m_handler)
        m_handler(client, message, atNs);
    else if (message.kind == Kind::Chat || message.kind == Kind::OwnChat)
        ++m_stray;
}

bool LoadRunner::pollOnce(int timeoutMs)
{
    epoll_event events[kMaxEvents];
    const int n = epoll_wait(m_epoll, events, kMaxEvents, timeoutMs);
    if (n < 0) {
        if (errno != EINTR)
            fail(std::string("epoll_wait: ") + std::strerror(errno));
        return m_error.empty();
    }
    for (int i = 0; i < n; ++i) {
        LoadClient &c = m_clients[events[i].data.u32];
        if (c.fd < 0)
            continue;
        // EPOLLHUP and EPOLLERR are reported even when not asked for. A connecting client is left
        // to onWritable(), which can read the cause.
        if (!c.reading && c.login != LoadClient::Login::Connecting && (events[i].events & (EPOLLHUP | EPOLLERR))) {
            // A client that does not read learns of the server's close
            // only from the socket's state.
            closeClient(c);
            ended(c, End::Closed, {}, nowNs());
            continue;
        }
        if (events[i].events & (EPOLLOUT | EPOLLERR))
            onWritable(c);
        if (c.fd >= 0 && (events[i].events & (EPOLLIN | EPOLLHUP)))
            onReadable(c);
    }
    return m_error.empty();
}

bool LoadRunner::logIn(int count, int window, std::int64_t deadlineNs, const std::string &prefix)
{
    const int before = m_loggedIn;
    int started = 0;
    while (m_loggedIn - before < count) {
        // With a window of 16, clients 001 to 016 start at once and 017 follows when the first of
        // them is in.
        while (started < count && started - (m_loggedIn - before) < window) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", started + 1);
            addClient(prefix + number);
            ++started;
        }
        if (!m_error.empty())
            return false;
        if (nowNs() > deadlineNs) {
            fail("only " + std::to_string(m_loggedIn - before) + " of " + std::to_string(count)
                 + " clients got in in time");
            return false;
        }
        if (!pollOnce(kMaxWaitMs))
            return false;
    }
    return true;
}

bool LoadRunner::waitQuiet(int quietMs, std::int64_t deadlineNs)
{
    // Quiet is counted from this call, so an old arrival time cannot end the wait at once;
    // onReadable() moves the mark with each read that brings bytes.
    m_lastArrivalNs = nowNs();
    while (nowNs() - m_lastArrivalNs < std::int64_t(quietMs) * 1'000'000) {
        if (nowNs() > deadlineNs) {
            fail("the server never fell quiet");
            return false;
        }
        if (!pollOnce(kMaxWaitMs))
            return false;
    }
    return true;
}

// Missing the deadline sets no error, so a caller can tell it from a failure by error(). A `done`
// that stays false makes this a timed pause that still serves the sockets. The 1 ms wait keeps
// conditions that depend on the clock checked often.
bool LoadRunner::runUntil(const std::function<bool()> &done, std::int64_t deadlineNs)
{
    while (!done()) {
        if (nowNs() > deadlineNs)
            return false;
        if (!pollOnce(1))
            return false;
    }
    return true;
}
