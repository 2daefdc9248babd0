// parlino-soak-transfer: a long file transfer between the program's two
// transfer ends that meets a fault, while two users chat through the real
// parlino-server; loopback (127.0.0.1) only.
//
//   parlino-soak-transfer --fault disk-full|sender-vanishes --folder DIR
//                         --server-bin PATH [--size-mib N]
//
// --folder is the receiver's save folder and must be empty; for disk-full it
// is a small file system of its own (a tmpfs of, say, 64 MiB). The file
// (default 1024 MiB) is a sparse file in a temporary folder under TMPDIR,
// deleted at the end. The figures are printed line by line and end in one
// line "RESULT transfer-<fault>: ..." with PASS or FAIL and the reasons.
// Exit status: 0 PASS, 1 FAIL, 2 wrong arguments.
//
// The same executable is the sending end when given --send --port P --file
// PATH (the transfer benchmark's sending role).
#include "bench/transfer/sendrole.h"
#include "tests/soak/transferfaults/transferfaultrun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr int kDefaultSizeMib = 1024;
// Below this the transfer is over before anything can meet it.
constexpr int kSmallestSizeMib = 8;

int usage(const char *why)
{
    std::fprintf(stderr,
                 "%s\nusage: parlino-soak-transfer --fault disk-full|sender-vanishes --folder DIR "
                 "--server-bin PATH [--size-mib N]\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption fault("fault", QString(), "kind");
    const QCommandLineOption folder("folder", QString(), "dir");
    const QCommandLineOption serverBin("server-bin", QString(), "path");
    const QCommandLineOption size("size-mib", QString(), "n", QString::number(kDefaultSizeMib));
    const QCommandLineOption send("send");
    const QCommandLineOption port("port", QString(), "port");
    const QCommandLineOption file("file", QString(), "path");
    parser.addOptions({fault, folder, serverBin, size, send, port, file});
    if (!parser.parse(app.arguments()) || !parser.positionalArguments().isEmpty())
        return usage(qPrintable(parser.errorText()));

    if (parser.isSet(send)) {
        bool ok = false;
        const uint rolePort = parser.value(port).toUInt(&ok);
        if (!ok || rolePort == 0 || rolePort >= 65535 || !parser.isSet(file))
            return usage("--send needs --port and --file");
        return runSendRole(quint16(rolePort), parser.value(file));
    }

    TransferFaultRun::Options options;
    if (parser.value(fault) == "disk-full")
        options.fault = TransferFaultRun::Fault::DiskFull;
    else if (parser.value(fault) == "sender-vanishes")
        options.fault = TransferFaultRun::Fault::SenderVanishes;
    else
        return usage("--fault must be disk-full or sender-vanishes");
    bool ok = false;
    const qint64 sizeMib = parser.value(size).toLongLong(&ok);
    if (!ok || sizeMib < kSmallestSizeMib)
        return usage("--size-mib must be a number of at least 8");
    options.sizeBytes = sizeMib * kMiB;
    if (!parser.isSet(folder))
        return usage("--folder is needed");
    options.folder = QFileInfo(parser.value(folder)).absoluteFilePath();
    options.serverBin = QFileInfo(parser.value(serverBin)).absoluteFilePath();
    if (!parser.isSet(serverBin) || !QFileInfo(options.serverBin).isExecutable())
        return usage("--server-bin must name the parlino-server program");
    return TransferFaultRun(options).run();
}
