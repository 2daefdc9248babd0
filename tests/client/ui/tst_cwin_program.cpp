#include "settings/clientsettings.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kStartMs = 20000;
constexpr int kEndMs = 20000;

QString program()
{
    return QDir(qEnvironmentVariable("PARLINO_BIN_DIR")).filePath(QStringLiteral("parlino"));
}

// The name a running copy answers on, as the program forms it.
QString instanceName()
{
    return QStringLiteral("parlino-") + QString::number(::getuid());
}

bool someCopyRuns()
{
    QLocalSocket probe;
    probe.connectToServer(instanceName());
    return probe.waitForConnected(1000);
}

// True once the process handles SIGTERM itself, so a kill runs its exit
// steps instead of ending it on the spot.
bool catchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

void writeSetupLines(int lines)
{
    ClientSettings settings;
    settings.LocalName = QStringLiteral("Zed");
    QFile file(ClientSettings::FileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((settings.fields().mid(0, lines).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFile::exists(program()));
        if (someCopyRuns())
            QSKIP("a copy of parlino already runs for this user");
    }

    void secondStartEndsAndAKillSavesTheSettings_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("running") << 29 << "Zed";
        // The settings message waits for a click that never comes: the kill
        // still saves, the defaults this time, and shows nothing more.
        QTest::newRow("stuck at the corrupt-settings message") << 28 << "Local";
    }
    void secondStartEndsAndAKillSavesTheSettings()
    {
        QFETCH(int, lines);
        QFETCH(QString, savedName);
        writeSetupLines(lines);

        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(program(), {});
        QVERIFY(first.waitForStarted(kStartMs));
        QVERIFY(QTest::qWaitFor([&] { return catchesTermination(first.processId()); }, kStartMs));
        QVERIFY(someCopyRuns());

        QProcess second;
        second.start(program(), {});
        QVERIFY(second.waitForFinished(kEndMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        QFile::remove(ClientSettings::FileName);
        first.terminate();
        QVERIFY(first.waitForFinished(kEndMs));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);

        QFile saved(ClientSettings::FileName);
        QVERIFY(saved.exists());
        QCOMPARE(saved.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFileDevice::Permissions());
        ClientSettings reread;
        QCOMPARE(reread.load(), ClientSettings::LoadOutcome::Loaded);
        QCOMPARE(reread.LocalName, savedName);
        QFile::remove(ClientSettings::FileName);
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_cwin_program.moc"
