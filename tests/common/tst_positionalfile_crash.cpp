// A save that is killed half way must leave the previous settings file
// whole. The test runs itself a second time as the saving process and ends
// that process with SIGKILL: once at the exact moment before the new file
// replaces the old one, and then at whatever moment a stream of saves has
// reached.
#include "common/io/positionalfile.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The saving process: PARLINO_SAVE_CHILD names what it does, the path is its
// one argument.
constexpr char kChildModeVariable[] = "PARLINO_SAVE_CHILD";
constexpr char kStopBeforeReplace[] = "stop-before-replace";
constexpr char kSaveForever[] = "save-forever";
// An orphaned saving process ends itself after this long.
constexpr unsigned kChildLifetimeS = 120;
// How long the test waits for the saving process to report.
constexpr int kReportWaitMs = 30000;

// Settings large enough that a save takes a while, within what a read takes.
QStringList fieldsFor(char fill)
{
    constexpr int kFields = 400;
    constexpr int kFieldLength = 1000;
    return QStringList(kFields, QString(kFieldLength, QLatin1Char(fill)));
}

QByteArray bytesFor(char fill)
{
    QByteArray bytes;
    for (const QString &field : fieldsFor(fill))
        bytes += field.toLatin1() + "\r\n";
    return bytes;
}

void tellParent(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

int runSavingChild(const char *mode, const QString &path)
{
    alarm(kChildLifetimeS);
    if (qstrcmp(mode, kStopBeforeReplace) == 0) {
        PositionalFile::setBeforeReplaceHook([] {
            tellParent("replacing\n");
            for (;;)
                pause();
        });
        PositionalFile::write(path, fieldsFor('n'));
        return 1; // not reached: the parent kills it in the hook
    }
    for (int i = 0;; ++i) {
        tellParent("saving\n");
        PositionalFile::write(path, fieldsFor(i % 2 ? 'b' : 'a'));
    }
}

} // namespace

class PositionalFileCrashTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Starts the saving process on `path` and waits until it has written
    // `reports` lines; false when it ends or stays silent instead.
    bool startChild(QProcess &child, const char *mode, const QString &path, int reports)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildModeVariable), QString::fromLatin1(mode));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {path});
        if (!child.waitForStarted(kReportWaitMs))
            return false;
        int seen = 0;
        while (seen < reports) {
            if (!child.canReadLine() && !child.waitForReadyRead(kReportWaitMs))
                return false;
            while (seen < reports && child.canReadLine()) {
                child.readLine();
                ++seen;
            }
        }
        return true;
    }

    static void killChild(QProcess &child)
    {
        child.kill(); // SIGKILL: no exit steps, no cleanup
        QVERIFY(child.waitForFinished(kReportWaitMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

private Q_SLOTS:
    void killedBeforeReplaceKeepsTheOldFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("stop.cfg"));
        QVERIFY(PositionalFile::write(path, fieldsFor('o')).ok);

        QProcess child;
        QVERIFY(startChild(child, kStopBeforeReplace, path, 1));
        killChild(child);

        QCOMPARE(readFile(path), bytesFor('o'));
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // The next save goes ahead as usual beside whatever the killed one left.
        QVERIFY(PositionalFile::write(path, fieldsFor('n')).ok);
        QCOMPARE(readFile(path), bytesFor('n'));
    }

    void killedAtAnyMomentLeavesAWholeFile()
    {
        constexpr int kRounds = 10;
        const QString path = m_dir.filePath(QStringLiteral("stream.cfg"));
        QVERIFY(PositionalFile::write(path, fieldsFor('a')).ok);
        const QByteArray a = bytesFor('a');
        const QByteArray b = bytesFor('b');
        for (int round = 1; round <= kRounds; ++round) {
            QProcess child;
            QVERIFY(startChild(child, kSaveForever, path, round));
            killChild(child);
            const QByteArray bytes = readFile(path);
            QVERIFY2(bytes == a || bytes == b,
                     qPrintable(QStringLiteral("round %1: %2 bytes, neither save whole").arg(round).arg(bytes.size())));
        }
    }
};

int main(int argc, char *argv[])
{
    if (const QByteArray mode = qgetenv(kChildModeVariable); !mode.isEmpty()) {
        QCoreApplication app(argc, argv);
        return argc > 1 ? runSavingChild(mode.constData(), QString::fromLocal8Bit(argv[1])) : 2;
    }
    QCoreApplication app(argc, argv);
    PositionalFileCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_positionalfile_crash.moc"
