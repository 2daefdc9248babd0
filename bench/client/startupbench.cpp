// Start-up time of the client against a bare Qt main window.
//
// Starts each probe (see startupprobe.cpp) kRuns times, alternating, in a
// scratch folder holding a client settings file with the splash off, and
// times each from the start of the process to its "shown" line. Reports the
// medians and their ratio; the goal is at most 2x the bare window.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 15;
constexpr int kShowLimitMs = 30000;
constexpr double kGoalRatio = 2.0;

// Milliseconds from start to "shown", or a negative number on failure.
double timeOneStart(const QString &program, const QString &folder)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The one-copy check lives in TMPDIR: our own keeps runs apart from a
    // client the user may have open.
    env.insert(QStringLiteral("TMPDIR"), folder);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(kShowLimitMs))
        return -1;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kShowLimitMs - int(clock.elapsed())))
            return -1;
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    process.waitForFinished(5000);
    return process.readLine().trimmed() == "shown" ? ms : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir folder;
    // Client settings: the defaults, with the splash and the log off.
    {
        QFile cfg(QDir(folder.path()).filePath(QStringLiteral("setup.cfg")));
        if (!cfg.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray dir = folder.path().toUtf8();
        const QByteArray bell = (bin + QStringLiteral("/parlinobells.wav")).toUtf8();
        const QList<QByteArray> lines = {dir, "0",        "0",        "0",    "Client", "127.0.0.1", "Local",   "0",
                                         dir, "0",        "Rosewind", "1001", dir,      "3",         bell,      "1",
                                         "",  "16777215", "16711680", "255",  "32768",  "0",         "8421504", "0",
                                         "0", "16777215", "0",        "1",    "1"};
        for (const QByteArray &line : lines)
            cfg.write(line + "\r\n");
    }

    std::vector<double> bare, client;
    for (int i = 0; i < kRuns; ++i) {
        const double b = timeOneStart(bin + QStringLiteral("/parlino-startup-bare"), folder.path());
        const double c = timeOneStart(bin + QStringLiteral("/parlino-startup-client"), folder.path());
        if (b < 0 || c < 0) {
            std::fprintf(stderr, "a probe did not show its window\n");
            return 1;
        }
        bare.push_back(b);
        client.push_back(c);
    }
    const double mb = median(bare), mc = median(client);
    std::printf("start-up to a painted main window (splash off), median of %d runs, %s platform\n", kRuns,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"))));
    std::printf("  bare Qt main window: %.1f ms (min %.1f)\n", mb, *std::min_element(bare.begin(), bare.end()));
    std::printf("  parlino:             %.1f ms (min %.1f)\n", mc, *std::min_element(client.begin(), client.end()));
    std::printf("SUMMARY startup: parlino %.1f ms = %.2fx a bare window (goal <= %.1fx) -> %s\n", mc, mc / mb,
                kGoalRatio, mc / mb <= kGoalRatio ? "met" : "NOT met");
    return 0;
}
