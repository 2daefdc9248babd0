// The minimal sending end: the file transfer's data phase as a plain blocking
// program, to measure what stop-and-wait itself costs on this machine.
//
//   parlino-xfer-plain-send --port P --file PATH [--stream]
//
// Listens for the control channel on 127.0.0.1:P, announces the size, waits
// for ACCEPT_TRANSFER, connects the data channel to P + 1 and sends the file:
// in 8192-byte blocks, each full block acknowledged by "Got N" before the
// next is read (512-byte blocks and no acknowledgement up to 8192 bytes), or
// with --stream as one plain copy without acknowledgements.
#include "bench/transfer/plainsocket.h"
#include "bench/transfer/procmemory.h"
#include "bench/transfer/reportlines.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kLargeBlock = 8192;   // also the acknowledgement interval
constexpr std::size_t kSmallBlock = 512;    // for files of at most kLargeBlock bytes
constexpr std::size_t kStreamChunk = 65536; // the plain copy's writes

void readFull(int file, char *buffer, std::size_t length)
{
    while (length > 0) {
        const ssize_t got = read(file, buffer, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            Plain::fail("read file");
        buffer += got;
        length -= std::size_t(got);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::uint16_t port = Plain::portArgument(argc, argv);
    const std::string path = Plain::stringArgument(argc, argv, "--file");
    const bool stream = Plain::hasFlag(argc, argv, "--stream");

    const int file = open(path.c_str(), O_RDONLY);
    struct stat info
    {};
    if (file < 0 || fstat(file, &info) != 0)
        Plain::fail("open " + path);
    const std::size_t size = std::size_t(info.st_size);

    const int listener = Plain::listenOnLoopback(port);
    std::printf("%s\n", ReportLine::Ready);
    std::fflush(stdout);
    const int control = Plain::acceptOne(listener);
    close(listener);
    Plain::sendWithoutDelay(control);
    Plain::sendText(control, "FILE_SIZE" + std::to_string(size));
    Plain::receiveExactly(control, "ACCEPT_TRANSFER");

    const ProcMemory before = readOwnMemory();
    const int data = Plain::connectToLoopback(std::uint16_t(port + 1));
    Plain::sendWithoutDelay(data);

    const std::size_t block = stream ? kStreamChunk : size <= kLargeBlock ? kSmallBlock : kLargeBlock;
    std::vector<char> buffer(block);
    std::size_t sent = 0;
    while (sent < size) {
        const std::size_t length = std::min(block, size - sent);
        readFull(file, buffer.data(), length);
        Plain::sendAll(data, buffer.data(), length);
        sent += length;
        if (!stream && size > kLargeBlock && sent % kLargeBlock == 0)
            Plain::receiveExactly(control, "Got " + std::to_string(sent));
    }
    close(file);
    // The receiver takes the end of the data channel as the end of the file.
    close(data);
    close(control);
    printMemoryLine(before);
    return 0;
}
