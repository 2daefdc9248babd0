// parlino-bench-transfer: a long file transfer between the program's two
// transfer ends, each in a process of its own, against a minimal blocking
// stop-and-wait pair and a plain TCP copy, over 127.0.0.1 only.
//
//   parlino-bench-transfer [--size-mib N] [--repeats N] [--small-mib N]
//                          [--big-mib N] [--folder DIR]
//
// The measured size runs --repeats times (default PARLINO_BENCH_REPEATS, else
// 3) for each pair, interleaved; the program's pair also runs once at
// --small-mib and --big-mib (0 leaves one out) to show that its memory does
// not follow the file's size. Files live in a temporary folder inside
// --folder (default the temporary folder, TMPDIR) and are deleted as soon as
// they have served. The figures end in one SUMMARY line.
//
// The same executable is the program's sending or receiving end when given
// --send --port P --file PATH, or --receive --port P --folder DIR.
#include "bench/transfer/receiverole.h"
#include "bench/transfer/sendrole.h"
#include "bench/transfer/transferbench.h"
#include "common/net/protocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr int kDefaultSizeMib = 256;
constexpr int kDefaultSmallMib = 64;
constexpr int kDefaultBigMib = 1024;
constexpr int kDefaultRepeats = 3;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption send(QStringLiteral("send"));
    const QCommandLineOption receive(QStringLiteral("receive"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("port"));
    const QCommandLineOption file(QStringLiteral("file"), QString(), QStringLiteral("path"));
    const QCommandLineOption folder(QStringLiteral("folder"), QString(), QStringLiteral("dir"));
    const QCommandLineOption size(QStringLiteral("size-mib"), QString(), QStringLiteral("n"),
                                  QString::number(kDefaultSizeMib));
    const QCommandLineOption small(QStringLiteral("small-mib"), QString(), QStringLiteral("n"),
                                   QString::number(kDefaultSmallMib));
    const QCommandLineOption big(QStringLiteral("big-mib"), QString(), QStringLiteral("n"),
                                 QString::number(kDefaultBigMib));
    const QCommandLineOption repeats(QStringLiteral("repeats"), QString(), QStringLiteral("n"),
                                     qEnvironmentVariable("PARLINO_BENCH_REPEATS", QString::number(kDefaultRepeats)));
    parser.addOptions({send, receive, port, file, folder, size, small, big, repeats});
    parser.process(app);

    const quint16 rolePort = quint16(parser.value(port).toUInt());
    if (parser.isSet(send))
        return runSendRole(rolePort, parser.value(file));
    if (parser.isSet(receive))
        return runReceiveRole(rolePort, parser.value(folder));

    TransferBench::Options options;
    options.sizeBytes = parser.value(size).toLongLong() * kMiB;
    options.repeats = parser.value(repeats).toInt();
    options.smallBytes = parser.value(small).toLongLong() * kMiB;
    options.bigBytes = parser.value(big).toLongLong() * kMiB;
    options.folder = parser.isSet(folder) ? parser.value(folder) : QDir::tempPath();
    const QString bin = QCoreApplication::applicationDirPath();
    options.ownProgram = QCoreApplication::applicationFilePath();
    options.plainSender = bin + QStringLiteral("/parlino-xfer-plain-send");
    options.plainReceiver = bin + QStringLiteral("/parlino-xfer-plain-receive");
    if (options.sizeBytes < 2 * Transfer::LargeBlock || options.repeats < 1) {
        std::fprintf(stderr, "--size-mib and --repeats must be at least 1\n");
        return 2;
    }
    return TransferBench(options).run();
}
