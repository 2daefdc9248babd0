/*
 * Wraps the blocking socket calls so that callers need no error handling: a failing call goes to
 * fail, which prints the FAILED line and exits with status 2. Sockets get their time limits here
 * as they are created or accepted, so a silent peer ends in the same way. Interrupted sends and
 * reads are simply repeated.
 */
#include "bench/transfer/plainsocket.h"

#include "bench/transfer/reportlines.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Plain {

namespace {

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void limitCalls(int socket)
{
    // Splits milliseconds into seconds and microseconds: 60000 gives 60 and 0, while 1500 would
    // give 1 and 500000.
    timeval limit{kCallLimitMs / 1000, (kCallLimitMs % 1000) * 1000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

} // namespace

// Appends the system's reason from errno. Callers that found a wrong message or argument set errno
// to 0 first, so that no stale reason is printed.
void fail(const std::string &what)
{
    std::printf("%s %s: %s\n", ReportLine::Failed, what.c_str(), errno ? std::strerror(errno) : "");
    std::fflush(stdout);
    std::exit(2);
}

int listenOnLoopback(std::uint16_t port)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        fail("socket");
    const int yes = 1;
    // Must come before bind to have an effect; it lets a port be bound again while old connections
    // on it linger in TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in address = loopback(port);
    if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        fail("bind " + std::to_string(port));
    if (listen(listener, 1) != 0)
        fail("listen");
    // On the listener, the receive limit bounds the wait in accept.
    limitCalls(listener);
    return listener;
}

int acceptOne(int listener)
{
    const int socket = accept(listener, nullptr, nullptr);
    if (socket < 0)
        fail("accept");
    limitCalls(socket);
    return socket;
}

int connectToLoopback(std::uint16_t port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        fail("socket");
    // Set before connect, whose wait on Linux is bounded by the send limit.
    limitCalls(s);
    const sockaddr_in address = loopback(port);
    if (connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        fail("connect " + std::to_string(port));
    return s;
}

void sendWithoutDelay(int socket)
{
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

void sendAll(int socket, const char *data, std::size_t length)
{
    while (length > 0) {
        // MSG_NOSIGNAL makes a lost peer show up as an error to report, where SIGPIPE would kill
        // the program without a FAILED line.
        const ssize_t sent = send(socket, data, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            fail("send");
        data += sent;
        length -= std::size_t(sent);
    }
}

void sendText(int socket, const std::string &text)
{
    sendAll(socket, text.data(), text.size());
}

std::size_t receiveSome(int socket, char *buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t got = recv(socket, buffer, capacity, 0);
        if (got >= 0)
            return std::size_t(got);
        if (errno != EINTR)
            fail("recv");
    }
}

void receiveExactly(int socket, const std::string &expected)
{
    char buffer[64];
    std::string arrived;
    while (arrived.size() < expected.size()) {
        // Asks for no more than is still missing, so bytes of a following message stay in the
        // socket. For "Got 8192" that is 8 bytes; if 3 arrive, the next read asks for 5.
        const std::size_t got = receiveSome(socket, buffer, std::min(sizeof buffer, expected.size() - arrived.size()));
        if (got == 0)
            fail("closed while waiting for " + expected);
        arrived.append(buffer, got);
    }
    if (arrived != expected) {
        errno = 0;
        fail("expected " + expected + ", got " + arrived);
    }
}

std::uint16_t portArgument(int argc, char **argv)
{
    const long port = std::strtol(stringArgument(argc, argv, "--port").c_str(), nullptr, 10);
    // A missing option reads as 0 and is refused. 65534 is the limit because the data channel uses
    // the port one higher.
    if (port <= 0 || port > 65534) {
        errno = 0;
        fail("no usable --port");
    }
    return std::uint16_t(port);
}

bool hasFlag(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    }
    return false;
}

std::string stringArgument(int argc, char **argv, const char *name)
{
    // Stops one short of the end, so a name given last, without a value, yields an empty string.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return {};
}

} // namespace Plain
