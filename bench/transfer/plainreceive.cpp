// The minimal receiving end: the file transfer's data phase as a plain
// blocking program (see plainsend.cpp).
//
//   parlino-xfer-plain-receive --port P --out PATH [--stream]
//
// Listens for the data channel on 127.0.0.1:P + 1, connects the control
// channel to P, takes the announced size, opens the file and answers
// ACCEPT_TRANSFER; then writes every read of the data channel to the file
// and, for a file larger than 8192 bytes, answers "Got N" each time the count
// reaches a multiple of 8192 (not with --stream). At the end of the data
// channel the file is synced and closed.
#include "bench/transfer/plainsocket.h"
#include "bench/transfer/procmemory.h"
#include "bench/transfer/reportlines.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kLargeBlock = 8192;   // also the acknowledgement interval
constexpr std::size_t kReadBuffer = 65536;  // as much as one read of the program's data channel takes
constexpr std::size_t kControlBuffer = 256; // an announcement is a few dozen bytes

void writeAll(int file, const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = write(file, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Plain::fail("write file");
        data += written;
        length -= std::size_t(written);
    }
}

long long nanosecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const std::uint16_t port = Plain::portArgument(argc, argv);
    const std::string path = Plain::stringArgument(argc, argv, "--out");
    const bool stream = Plain::hasFlag(argc, argv, "--stream");

    const int listener = Plain::listenOnLoopback(std::uint16_t(port + 1));
    const int control = Plain::connectToLoopback(port);
    Plain::sendWithoutDelay(control);

    // One read is one message, as on the program's control channel.
    char announcement[kControlBuffer];
    const std::size_t got = Plain::receiveSome(control, announcement, sizeof announcement - 1);
    announcement[got] = '\0';
    const std::string sizeMessage(announcement);
    if (sizeMessage.rfind("FILE_SIZE", 0) != 0) {
        errno = 0;
        Plain::fail("expected FILE_SIZE, got " + sizeMessage);
    }
    const std::size_t size = std::strtoull(sizeMessage.c_str() + 9, nullptr, 10);

    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        Plain::fail("open " + path);

    const ProcMemory before = readOwnMemory();
    const auto start = std::chrono::steady_clock::now();
    Plain::sendText(control, "ACCEPT_TRANSFER");
    const int data = Plain::acceptOne(listener);
    close(listener);

    std::vector<char> buffer(kReadBuffer);
    std::size_t count = 0;
    long long writtenNs = size == 0 ? 0 : -1;
    for (;;) {
        const std::size_t length = Plain::receiveSome(data, buffer.data(), buffer.size());
        if (length == 0)
            break;
        if (count + length > size) {
            errno = 0;
            Plain::fail("more bytes than announced");
        }
        writeAll(file, buffer.data(), length);
        count += length;
        if (count == size)
            writtenNs = nanosecondsSince(start);
        if (!stream && size > kLargeBlock && count % kLargeBlock == 0)
            Plain::sendText(control, "Got " + std::to_string(count));
    }
    if (count != size) {
        errno = 0;
        Plain::fail("data channel closed after " + std::to_string(count) + " of " + std::to_string(size));
    }
    if (fsync(file) != 0 || close(file) != 0)
        Plain::fail("sync " + path);
    const long long savedNs = nanosecondsSince(start);
    close(data);
    close(control);

    std::printf("%s %s=%lld %s=%lld %s=%zu\n", ReportLine::Data, ReportLine::WrittenNs, writtenNs, ReportLine::SavedNs,
                savedNs, ReportLine::Bytes, count);
    printMemoryLine(before);
    return 0;
}
