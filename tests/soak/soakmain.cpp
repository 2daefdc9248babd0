// parlino-soak: the soak tests of a chat server, over loopback only.
//
// Runs one soak against a running server (Parlino's, or an IRC server as
// the yardstick) and prints its figures, one RESULT line and PASS or FAIL:
//
//   churn          clients connect, take a name and reset, many at once;
//                  nothing may be left over afterwards
//   flood          senders say their lines as fast as TCP allows to many
//                  listeners; nothing lost, memory bounded, the server
//                  answers meanwhile
//   slow-reader    one client never reads while the others chat at full
//                  rate; it is ended and announced, the others lose nothing
//   slow-readers   900 named clients read nothing under a steady chat; all
//                  are ended, the memory comes back, an honest line is quick
//   never-closing  kicked, banned and turned-away clients never close; the
//                  server's waits end them while chat goes on
//
// The exit status is 0 for PASS, 1 for FAIL, 2 for wrong arguments.

#include "bench/loadgen/chatwire.h"
#include "bench/loadgen/procstats.h"
#include "tests/soak/churn.h"
#include "tests/soak/flood.h"
#include "tests/soak/neverclosing.h"
#include "tests/soak/slowreader.h"
#include "tests/soak/slowreaders.h"
#include "tests/soak/soaktarget.h"
#include "tests/soak/soakwire.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

// How long the server may take to listen after it was started.
constexpr std::int64_t kListenDeadlineNs = 30'000'000'000;
constexpr auto kListenPoll = std::chrono::milliseconds(20);

void usage()
{
    std::fprintf(stderr, "usage: parlino-soak --wire parlino|irc --port P --pid PID --server LABEL\n"
                         "                    --soak churn|flood|slow-reader|slow-readers|never-closing [options]\n"
                         "  churn:          [--cycles N] [--parallel N]\n"
                         "  flood:          [--senders N] [--listeners N] [--lines N] [--rss-bound-mb MB] "
                         "[--probe-bound-ms MS]\n"
                         "  slow-reader:    [--senders N] [--listeners N]\n"
                         "  slow-readers:   [--readers N] [--senders N] [--chat-kbps K] [--line-bytes B]\n"
                         "                  [--cut-bound-s S]\n"
                         "  never-closing:  [--operator-password TEXT]\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Line by line, so a script can follow the run as it goes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strncmp(argv[i], "--", 2) != 0) {
            usage();
            return 2;
        }
        args[argv[i] + 2] = argv[i + 1];
    }
    const auto text = [&](const char *key, const char *fallback) {
        const auto it = args.find(key);
        return it == args.end() ? std::string(fallback) : it->second;
    };
    const auto number = [&](const char *key, double fallback) {
        const auto it = args.find(key);
        return it == args.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
    };

    const std::string wireName = text("wire", "parlino");
    const std::string soak = text("soak", "");
    const unsigned port = unsigned(number("port", 0));
    const pid_t pid = pid_t(number("pid", 0));
    if ((argc - 1) % 2 != 0 || (wireName != "parlino" && wireName != "irc") || port == 0 || port > 65535 || pid <= 0) {
        usage();
        return 2;
    }
    const std::unique_ptr<ChatWire> wire = wireName == "irc" ? makeIrcWire() : makeParlinoWire();
    const SoakWire soakWire(*wire);
    const SoakTarget target{soakWire, port, pid, text("server", wireName.c_str())};

    const std::int64_t listenBy = nowNs() + kListenDeadlineNs;
    while (!isListening(port)) {
        if (nowNs() > listenBy || !sampleProcess(pid).ok) {
            std::printf("FAIL server=%s soak=%s: the server never listened on port %u\n", target.label.c_str(),
                        soak.c_str(), port);
            return 1;
        }
        std::this_thread::sleep_for(kListenPoll);
    }

    if (soak == "churn") {
        ChurnOptions o;
        o.cycles = int(number("cycles", o.cycles));
        o.parallel = int(number("parallel", o.parallel));
        return runChurn(target, o);
    }
    if (soak == "flood") {
        FloodOptions o;
        o.senders = int(number("senders", o.senders));
        o.listeners = int(number("listeners", o.listeners));
        o.lines = int(number("lines", o.lines));
        o.rssBoundMb = number("rss-bound-mb", o.rssBoundMb);
        o.probeBoundMs = number("probe-bound-ms", o.probeBoundMs);
        return runFlood(target, o);
    }
    if (soak == "slow-reader") {
        SlowReaderOptions o;
        o.senders = int(number("senders", o.senders));
        o.listeners = int(number("listeners", o.listeners));
        return runSlowReader(target, o);
    }
    if (soak == "slow-readers") {
        SlowReadersOptions o;
        o.readers = int(number("readers", o.readers));
        o.senders = int(number("senders", o.senders));
        o.chatKBps = number("chat-kbps", o.chatKBps);
        o.lineBytes = int(number("line-bytes", o.lineBytes));
        o.cutBoundS = number("cut-bound-s", o.cutBoundS);
        return runSlowReaders(target, o);
    }
    if (soak == "never-closing") {
        NeverClosingOptions o;
        o.operatorPassword = text("operator-password", o.operatorPassword.c_str());
        return runNeverClosing(target, o);
    }
    usage();
    return 2;
}
