// parlino-barerelay: the least a chat server can do per line, as a
// yardstick for the benchmarks. It speaks just enough of the chat wire for
// the load generator (the welcome, the user list after "/nick", the chat
// lines) and keeps only the pacing every server of this protocol must keep:
// a client takes one read as one message, so each message leaves in a send
// of its own, never sooner than 8 ms after the previous one to that client;
// what must wait queues for a 10 ms tick. One epoll loop, no Qt, no log,
// no slots, no checks, exactly the bytes the real server sends. Whatever CPU
// per delivered line it spends is what the system costs any server of this
// protocol under the same load.
//
// Not a server for people: it trusts its clients, drops what the system
// does not take at once, and listens on loopback only.
//
// usage: parlino-barerelay --port P

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <string_view>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view kWelcome = "\xB6Stat\xB6*** Welcome To Parlino Dedicated Server!";
constexpr std::string_view kUsers = "\xB6Stat\xB6*** Current Users : ";
constexpr std::string_view kNick = "/nick ";
constexpr std::string_view kText = "\xB6Text\xB6<";
constexpr std::string_view kOwnText = "\xB6YTxt\xB6<";
constexpr std::int64_t kGapNs = 8'000'000;   // between two messages to one client
constexpr std::int64_t kTickNs = 10'000'000; // the queue's tick
constexpr int kReadSize = 65536;

volatile std::sig_atomic_t g_stop = 0;

std::int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Client
{
    int fd = -1;
    std::string name; // empty until named; only named clients get chat
    std::deque<std::string> waiting;
    std::int64_t lastSentNs = -kGapNs;
};

class Relay
{
public:
    explicit Relay(int port);
    int run();

private:
    void accept();
    void read(Client &from);
    void close(int fd);
    // Sends at once when the gap allows and nothing waits, else queues.
    void deliver(Client &to, std::string_view message);
    void send(Client &to, std::string_view message);
    void tick();
    void armTick(bool on);

    int m_listener = -1;
    int m_epoll = -1;
    int m_timer = -1;
    bool m_ticking = false;
    std::unordered_map<int, Client> m_clients;
    std::vector<int> m_named;   // in joining order, as the real server delivers
    std::vector<int> m_waiting; // clients with a queued message
    std::vector<char> m_buffer = std::vector<char>(kReadSize);
    std::string m_line;
};

Relay::Relay(int port)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only
    at.sin_port = htons(std::uint16_t(port));
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&at), sizeof at) < 0
        || listen(m_listener, 4096) < 0) {
        std::perror("parlino-barerelay: listen");
        std::exit(1);
    }
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    for (int fd : {m_listener, m_timer}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
    }
}

int Relay::run()
{
    epoll_event events[256];
    while (!g_stop) {
        const int n = epoll_wait(m_epoll, events, 256, -1);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_listener)
                accept();
            else if (fd == m_timer)
                tick();
            else if (const auto c = m_clients.find(fd); c != m_clients.end())
                read(c->second);
        }
    }
    for (const auto &[fd, client] : m_clients)
        ::close(fd);
    ::close(m_listener);
    ::close(m_timer);
    ::close(m_epoll);
    return 0;
}

void Relay::accept()
{
    for (int fd; (fd = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
        Client &c = m_clients[fd];
        c.fd = fd;
        deliver(c, kWelcome);
    }
}

void Relay::read(Client &from)
{
    const ssize_t got = recv(from.fd, m_buffer.data(), m_buffer.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        close(from.fd);
        return;
    }
    // No framing: one read is one message.
    const std::string_view message(m_buffer.data(), std::size_t(got));
    if (from.name.empty()) {
        if (message.substr(0, kNick.size()) == kNick) {
            from.name = std::string(message.substr(kNick.size()));
            m_named.push_back(from.fd);
            m_line.assign(kUsers).append(from.name).append("\xB6");
            deliver(from, m_line);
        }
        return;
    }
    m_line.assign(kOwnText).append(from.name).append("> ").append(message);
    deliver(from, m_line);
    m_line.assign(kText).append(from.name).append("> ").append(message);
    for (int to : m_named)
        if (to != from.fd)
            deliver(m_clients[to], m_line);
}

void Relay::close(int fd)
{
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    std::erase(m_named, fd);
    std::erase(m_waiting, fd);
    m_clients.erase(fd);
    ::close(fd);
}

void Relay::deliver(Client &to, std::string_view message)
{
    if (to.waiting.empty() && nowNs() - to.lastSentNs >= kGapNs) {
        send(to, message);
        return;
    }
    if (to.waiting.empty())
        m_waiting.push_back(to.fd);
    to.waiting.emplace_back(message);
    armTick(true);
}

void Relay::send(Client &to, std::string_view message)
{
    ::send(to.fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    to.lastSentNs = nowNs();
}

void Relay::tick()
{
    std::uint64_t expirations = 0;
    if (::read(m_timer, &expirations, sizeof expirations) < 0 && errno == EAGAIN)
        return;
    const std::int64_t now = nowNs();
    std::vector<int> still;
    for (int fd : m_waiting) {
        Client &c = m_clients[fd];
        if (now - c.lastSentNs >= kGapNs) {
            send(c, c.waiting.front());
            c.waiting.pop_front();
        }
        if (!c.waiting.empty())
            still.push_back(fd);
    }
    m_waiting.swap(still);
    armTick(!m_waiting.empty());
}

void Relay::armTick(bool on)
{
    if (on == m_ticking)
        return;
    m_ticking = on;
    itimerspec spec{};
    if (on)
        spec.it_value.tv_nsec = spec.it_interval.tv_nsec = kTickNs;
    timerfd_settime(m_timer, 0, &spec, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    int port = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--port")
            port = std::atoi(argv[i + 1]);
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: parlino-barerelay --port P\n");
        return 2;
    }
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    return Relay(port).run();
}
