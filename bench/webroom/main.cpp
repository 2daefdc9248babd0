// parlino-bench-webroom: a room of web users and wire clients on one
// parlino-serverd, over loopback. Reports the server's memory per web user
// (the growth of its resident set while the web users join, over their
// number) and the fan-out latency of a chat line to each kind of user
// (median and 99th percentile over every line and receiver).
//
// usage: parlino-bench-webroom BIN_DIR [WEB_USERS] [WIRE_CLIENTS] [LINES]
// Defaults 200, 200, 50. Bounded: every phase gives up after
// kPhaseBoundMs; the whole run takes well under a minute.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// How long any phase (start, joining, the lines) may take before the run
// gives up.
constexpr int kPhaseBoundMs = 60'000;
// Between two lines of the speaker: far above the pacing of the outboxes,
// so each line is measured on its own, and within the chat rate one user
// may keep up (five lines a second), so the flood guard never holds him.
constexpr int kLineGapMs = 250;
// Connections opened at once: under the web face's cap of HTTP connections
// from one address, and the chat port's backlog.
constexpr int kOpenBatch = 16;

QByteArray serverSettings(quint16 chatPort, const QString &folder)
{
    const QStringList lines = {QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("1"),
                               QStringLiteral("0"),
                               QStringLiteral("999"),
                               QStringLiteral("1"),
                               QStringLiteral("0"),
                               folder,
                               QStringLiteral("0"),
                               QStringLiteral("Sesame42"),
                               QString::number(chatPort),
                               QStringLiteral("0"),
                               QStringLiteral("3"),
                               folder + QStringLiteral("/no-bell.wav"),
                               QString(),
                               QStringLiteral("16777215"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("16777215"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("0")};
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct Latencies
{
    std::vector<qint64> us;
    double percentile(double p)
    {
        if (us.empty())
            return -1;
        std::sort(us.begin(), us.end());
        return double(us[std::min(us.size() - 1, std::size_t(p * double(us.size())))]) / 1000.0;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: parlino-bench-webroom BIN_DIR [WEB_USERS] [WIRE_CLIENTS] [LINES]\n");
        return 2;
    }
    const QString bin = args[1];
    const int webUsers = args.value(2, QStringLiteral("200")).toInt();
    const int wireClients = args.value(3, QStringLiteral("200")).toInt();
    const int lineCount = args.value(4, QStringLiteral("50")).toInt();

    QTemporaryDir folder;
    const quint16 chatPort = freePort();
    const quint16 webPort = freePort();
    {
        QFile cfg(folder.filePath(QStringLiteral("servcfg.cfg")));
        cfg.open(QIODevice::WriteOnly);
        cfg.write(serverSettings(chatPort, folder.path()));
        QFile ini(folder.filePath(QStringLiteral("parlino-server.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[General]\nConnectionsPerAddress=999\n");
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(bin + QStringLiteral("/parlino-serverd"),
                 {QStringLiteral("--folder"), folder.path(), QStringLiteral("--web-port"), QString::number(webPort)});
    QByteArray serverOutput;
    QObject::connect(&server, &QProcess::readyReadStandardOutput,
                     [&] { serverOutput += server.readAllStandardOutput(); });
    if (!QTest::qWaitFor([&] { return serverOutput.contains("Web Page Served On Port"); }, kPhaseBoundMs)) {
        std::fprintf(stderr, "the server did not start:\n%s\n", serverOutput.constData());
        return 1;
    }
    const qint64 pid = server.processId();

    QElapsedTimer clock;
    clock.start();
    // When each line was sent, by its number.
    QHash<int, qint64> sentAtUs;
    Latencies wireLatency;
    Latencies webLatency;
    const QByteArray marker = "<speaker> line ";
    // Every joined line has reached everyone once each receiver has seen the
    // last web user's: the lines are measured on a room at rest.
    const QByteArray lastJoin = "*** w" + QByteArray::number(webUsers - 1) + " Has Joined";
    int sawLastJoin = 0;
    const auto noteLines = [&](const QByteArray &bytes, Latencies &into) {
        const qint64 now = clock.nsecsElapsed() / 1000;
        for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
            const int number = bytes.mid(at + marker.size(), 6).toInt();
            if (sentAtUs.contains(number))
                into.us.push_back(now - sentAtUs.value(number));
        }
    };

    // The wire clients.
    std::vector<std::unique_ptr<QTcpSocket>> wire;
    int wireNamed = 0;
    for (int i = 0; i < wireClients + 1; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        const QByteArray name = i == 0 ? QByteArray("speaker") : "t" + QByteArray::number(i);
        auto named = std::make_shared<bool>(false);
        QObject::connect(raw, &QTcpSocket::readyRead, [&, raw, name, named] {
            const QByteArray bytes = raw->readAll();
            if (!*named && bytes.contains("Welcome"))
                raw->write("/nick " + name);
            if (!*named && bytes.contains("Current Users")) {
                *named = true;
                ++wireNamed;
            }
            if (bytes.contains(lastJoin))
                ++sawLastJoin;
            if (name != "speaker")
                noteLines(bytes, wireLatency);
        });
        raw->connectToHost(QHostAddress::LocalHost, chatPort);
        wire.push_back(std::move(socket));
        if ((i + 1) % kOpenBatch == 0 && !QTest::qWaitFor([&] { return wireNamed == i + 1; }, kPhaseBoundMs))
            break; // told below
    }
    if (!QTest::qWaitFor([&] { return wireNamed == wireClients + 1; }, kPhaseBoundMs)) {
        std::fprintf(stderr, "only %d of %d wire clients joined; the server said:\n%s\n", wireNamed, wireClients + 1,
                     serverOutput.right(2000).constData());
        return 1;
    }
    QTest::qWait(500);
    const qint64 rssBeforeWeb = residentKb(pid);

    // The web users, a batch at a time.
    std::vector<std::unique_ptr<QWebSocket>> web;
    int webNamed = 0;
    for (int i = 0; i < webUsers; ++i) {
        auto socket = std::make_unique<QWebSocket>(QStringLiteral("http://127.0.0.1:%1").arg(webPort));
        QWebSocket *raw = socket.get();
        const QString name = QStringLiteral("w%1").arg(i);
        auto named = std::make_shared<bool>(false);
        QObject::connect(raw, &QWebSocket::textMessageReceived, [&, raw, name, named](const QString &text) {
            if (!*named && text.contains(QStringLiteral("Welcome")))
                raw->sendTextMessage(QStringLiteral("/nick ") + name);
            if (!*named && text.contains(QStringLiteral("Current Users"))) {
                *named = true;
                ++webNamed;
            }
            if (text.contains(QLatin1String(lastJoin)))
                ++sawLastJoin;
            noteLines(text.toLatin1(), webLatency);
        });
        raw->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/chat").arg(webPort)));
        web.push_back(std::move(socket));
        if ((i + 1) % kOpenBatch == 0 && !QTest::qWaitFor([&] { return webNamed == i + 1; }, kPhaseBoundMs)) {
            std::fprintf(stderr, "only %d of %d web users joined\n", webNamed, i + 1);
            return 1;
        }
    }
    if (!QTest::qWaitFor([&] { return webNamed == webUsers; }, kPhaseBoundMs)) {
        std::fprintf(stderr, "only %d of %d web users joined\n", webNamed, webUsers);
        return 1;
    }
    // Everyone but the last web user hears of him.
    if (!QTest::qWaitFor([&] { return sawLastJoin >= wireClients + webUsers; }, kPhaseBoundMs)) {
        std::fprintf(stderr, "the joined lines did not reach everyone\n");
        return 1;
    }
    const qint64 rssAfterWeb = residentKb(pid);

    // The lines, one at a time.
    QTcpSocket *speaker = wire.front().get();
    for (int n = 0; n < lineCount; ++n) {
        sentAtUs.insert(n, clock.nsecsElapsed() / 1000);
        speaker->write("line " + QByteArray::number(n).rightJustified(6, '0'));
        speaker->flush();
        QTest::qWait(kLineGapMs);
    }
    const qsizetype expectedWire = qsizetype(lineCount) * wireClients;
    const qsizetype expectedWeb = qsizetype(lineCount) * webUsers;
    // Incomplete deliveries are reported below and fail the run.
    (void)QTest::qWaitFor(
        [&] {
            return qsizetype(wireLatency.us.size()) >= expectedWire && qsizetype(webLatency.us.size()) >= expectedWeb;
        },
        kPhaseBoundMs);

    std::printf("web room: %d web users, %d wire clients (+1 speaker), %d lines, parlino-serverd pid %lld\n", webUsers,
                wireClients, lineCount, pid);
    std::printf("server RSS: %lld kB with the wire clients, %lld kB with the web users too\n", rssBeforeWeb,
                rssAfterWeb);
    std::printf("memory per web user: %.1f kB\n", double(rssAfterWeb - rssBeforeWeb) / webUsers);
    std::printf("fan-out to wire clients: median %.2f ms, p99 %.2f ms (%zu of %lld deliveries)\n",
                wireLatency.percentile(0.5), wireLatency.percentile(0.99), wireLatency.us.size(),
                static_cast<long long>(expectedWire));
    std::printf("fan-out to web users:    median %.2f ms, p99 %.2f ms (%zu of %lld deliveries)\n",
                webLatency.percentile(0.5), webLatency.percentile(0.99), webLatency.us.size(),
                static_cast<long long>(expectedWeb));

    for (auto &s : web)
        s->abort();
    for (auto &s : wire)
        s->abort();
    server.terminate();
    server.waitForFinished(10'000);
    const bool complete =
        qsizetype(wireLatency.us.size()) >= expectedWire && qsizetype(webLatency.us.size()) >= expectedWeb;
    return complete ? 0 : 1;
}
