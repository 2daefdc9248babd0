/*
 * Measures the CPU a thread spends on one small TCP send by opening loopback connections inside
 * one process, sending a fixed line to each in rounds and dividing the sender's own CPU time by
 * the number of sends. A second thread drains the receiving ends meanwhile. The two threads share
 * the list of readers, which stays unchanged while the second one runs, and an atomic stop flag.
 * If a socket can't be set up, the result comes back with ok false.
 */
#include "bench/loadgen/sendfloor.h"

#include <arpa/inet.h>
#include <atomic>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A chat line of the usual size, as a server sends it.
constexpr char kLine[] = "\xB6Text\xB6<u001> F001 the quick brown fox jumps over the lazy dog";
// Between rounds, as between ticks, so the readers' side is idle again.
constexpr auto kRoundGap = std::chrono::milliseconds(10);
constexpr int kSyscallLoops = 200'000;

// The calling thread's CPU: the sender's, without the reader's.
double threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// Drains every reader as lines arrive, waiting in epoll as a client program
// does, so each send also pays for waking a waiting reader.
void readUntilStopped(const std::vector<int> &readers, const std::atomic<bool> &stop)
{
    const int ep = epoll_create1(EPOLL_CLOEXEC);
    for (int fd : readers) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
    }
    epoll_event events[256];
    char sink[4096];
    while (!stop.load()) {
        // The 20 ms timeout lets the loop see the stop flag even when no data arrives; without it
        // the join in measureSendFloor could wait forever.
        const int n = epoll_wait(ep, events, 256, 20);
        // The readers are blocking sockets, so MSG_DONTWAIT is what ends the inner loop once a
        // socket is empty.
        for (int i = 0; i < n; ++i)
            while (recv(events[i].data.fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {}
    }
    close(ep);
}

} // namespace

SendFloor measureSendFloor(int connections, int rounds)
{
    SendFloor floor;
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only
    socklen_t len = sizeof at;
    // Port 0 lets the kernel choose a free port, and getsockname writes it back into the address
    // that the readers connect to.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at) < 0
        || listen(listener, connections) < 0 || getsockname(listener, reinterpret_cast<sockaddr *>(&at), &len) < 0) {
        if (listener >= 0)
            close(listener);
        return floor;
    }

    std::vector<int> senders, readers;
    for (int i = 0; i < connections; ++i) {
        const int reader = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The kernel completes the connection through the listen queue, so connect can return
        // before accept4 is called and one thread makes both ends in turn.
        if (reader < 0 || connect(reader, reinterpret_cast<sockaddr *>(&at), sizeof at) < 0) {
            if (reader >= 0)
                close(reader);
            break;
        }
        const int sender = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (sender < 0) {
            close(reader);
            break;
        }
        const int one = 1;
        setsockopt(sender, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        readers.push_back(reader);
        senders.push_back(sender);
    }
    close(listener);

    // The divisor below is the requested count, so a partial set is not measured.
    if (int(senders.size()) == connections) {
        std::atomic<bool> stop{false};
        std::thread reader(readUntilStopped, std::cref(readers), std::cref(stop));
        std::this_thread::sleep_for(kRoundGap);
        double cpu = 0;
        for (int r = 0; r < rounds; ++r) {
            const double before = threadCpuNs();
            for (int fd : senders)
                send(fd, kLine, sizeof kLine - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            cpu += threadCpuNs() - before;
            std::this_thread::sleep_for(kRoundGap);
        }
        // The reader thread must have ended before its descriptors are closed below.
        stop = true;
        reader.join();
        floor.cpuNsPerSend = cpu / rounds / connections;
        const double before = threadCpuNs();
        for (int i = 0; i < kSyscallLoops; ++i)
            syscall(SYS_getppid);
        floor.syscallNs = (threadCpuNs() - before) / kSyscallLoops;
        floor.ok = true;
    }
    for (int fd : senders)
        close(fd);
    for (int fd : readers)
        close(fd);
    return floor;
}
