// What putting messages together costs in time, on each emulated network
// condition: a short line (100 characters) and a long one (32,000) from one
// user to another through the server core, once with the reading rules as
// shipped and once with every wait at zero (each read handed on as it
// comes, long messages cut: the network's and the server's own time). The
// difference is what the reassembly adds. Needs root and the network lab's
// tools (tests/support/netlab.h); run by scripts/run-benchmarks.
//
// usage: parlino-bench-reassembly [tries per message and condition, default 10]

#include "common/core/silentplayer.h"
#include "server/core/servercore.h"
#include "server/settings/serversettings.h"
#include "tests/support/discardingpane.h"
#include "tests/support/netlab.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWaitMs = 30000;
constexpr quint16 kPort = 1001;

// A user on a lab host: every byte it reads, and when the last one came.
struct User
{
    QTcpSocket socket;
    QByteArray received;
    qint64 lastReadMs = 0;
};

qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One condition, one rule set: the median time from the write of each
// message until the other user has all of its bytes, short and long.
std::pair<qint64, qint64> measure(const NetLab::Link &link, const ServerLimits &limits, int tries)
{
    NetLab lab;
    const NetLab::Host *serverHost = lab.addHost(QStringLiteral("server"), NetLab::wire());
    const NetLab::Host *aliceHost = lab.addHost(QStringLiteral("alice"), link);
    const NetLab::Host *bobHost = lab.addHost(QStringLiteral("bob"), link);
    if (!serverHost || !aliceHost || !bobHost) {
        std::fprintf(stderr, "no lab: %s\n", qPrintable(lab.problem()));
        return {-1, -1};
    }
    ServerSettings settings;
    settings.UserLimit = QStringLiteral("8");
    DiscardingPane pane;
    SilentPlayer player;
    ServerCore core(settings, pane, player, limits);
    core.chatServer().overrideListenPort(kPort);
    if (!lab.inHost(*serverHost, [&] { return core.chatServer().start(); })) {
        std::fprintf(stderr, "the server core did not start\n");
        return {-1, -1};
    }

    QElapsedTimer clock;
    clock.start();
    User alice;
    User bob;
    for (auto [user, host, name] : {std::tuple{&alice, aliceHost, "alice"}, std::tuple{&bob, bobHost, "bob"}}) {
        QObject::connect(&user->socket, &QTcpSocket::readyRead, [user, &clock] {
            user->received += user->socket.readAll();
            user->lastReadMs = clock.elapsed();
        });
        lab.inHost(*host, [&] { user->socket.connectToHost(QHostAddress(serverHost->address), kPort); });
        if (!QTest::qWaitFor([&] { return user->received.contains("Welcome"); }, kWaitMs)) {
            std::fprintf(stderr, "%s was not welcomed: %s\n", name, qPrintable(user->socket.errorString()));
            return {-1, -1};
        }
        user->socket.write(QByteArray("/nick ") + name);
        if (!QTest::qWaitFor([&] { return user->received.contains("Current Users"); }, kWaitMs))
            return {-1, -1};
    }

    QList<qint64> latencies[2];
    const int lengths[2] = {100, 32000};
    for (int kind = 0; kind < 2; ++kind) {
        for (int i = 0; i < tries; ++i) {
            QByteArray text(lengths[kind], char('a' + i % 26));
            text[0] = char('A' + kind);
            // The text behind "¶Text¶<alice> ": bob has at least this much
            // once all of it is there, cut into pieces or not.
            const qsizetype mark = bob.received.size();
            const qint64 sentAt = clock.elapsed();
            alice.socket.write(text);
            if (!QTest::qWaitFor([&] { return bob.received.size() - mark >= text.size() + 14; }, kWaitMs))
                return {-1, -1};
            // The rest of a cut line may still be on its way as a message
            // of its own; wait until the bytes stop coming.
            qint64 settled = bob.received.size();
            while (QTest::qWaitFor([&] { return bob.received.size() != settled; }, 300))
                settled = bob.received.size();
            latencies[kind] << bob.lastReadMs - sentAt;
        }
    }
    return {median(latencies[0]), median(latencies[1])};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int tries = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const QString reason = NetLab::unavailableReason();
    if (!reason.isEmpty()) {
        std::printf("SUMMARY reassembly latency: not measured (%s)\n", qPrintable(reason));
        return 0;
    }
    ServerLimits noWaits;
    noWaits.messageQuietMs = 0;
    noWaits.messageUnfinishedWaitMs = 0;
    const ServerLimits shipped;

    std::printf("Reassembly latency: median ms from the write until the other user has every byte, %d tries\n", tries);
    std::printf("%-28s %12s %12s %8s %12s %12s %8s\n", "condition", "short: no wait", "shipped", "cost",
                "long: no wait", "shipped", "cost");
    qint64 worstShort = 0;
    qint64 worstLong = 0;
    for (const NetLab::Link &link : NetLab::conditions()) {
        const auto [shortFloor, longFloor] = measure(link, noWaits, tries);
        const auto [shortShipped, longShipped] = measure(link, shipped, tries);
        std::printf("%-28s %12lld %12lld %8lld %12lld %12lld %8lld\n", qPrintable(link.name),
                    static_cast<long long>(shortFloor), static_cast<long long>(shortShipped),
                    static_cast<long long>(shortShipped - shortFloor), static_cast<long long>(longFloor),
                    static_cast<long long>(longShipped), static_cast<long long>(longShipped - longFloor));
        worstShort = std::max(worstShort, shortShipped - shortFloor);
        worstLong = std::max(worstLong, longShipped - longFloor);
    }
    std::printf("SUMMARY reassembly latency: at most %lld ms more for a short line, %lld ms for a long one\n",
                static_cast<long long>(worstShort), static_cast<long long>(worstLong));
    return 0;
}
