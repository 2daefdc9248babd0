#include "client/settings/clientsettings.h"
#include "common/io/paths.h"
#include "common/net/cp1252.h"
#include "tests/support/programprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kStartMs = 20000;
constexpr int kEndMs = 20000;

QString program()
{
    return ProgramProcess::inBuild(QStringLiteral("parlino"));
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
        QTest::addColumn<int>("signal");
        QTest::newRow("running") << 29 << "Zed" << int(SIGTERM);
        // The settings message waits for a click that never comes: the kill
        // still saves, the defaults this time, and shows nothing more.
        QTest::newRow("stuck at the corrupt-settings message") << 28 << "Local" << int(SIGTERM);
        QTest::newRow("Ctrl+C at the corrupt-settings message") << 28 << "Local" << int(SIGINT);
        QTest::newRow("terminal closed at the corrupt-settings message") << 28 << "Local" << int(SIGHUP);
    }
    void secondStartEndsAndAKillSavesTheSettings()
    {
        QFETCH(int, lines);
        QFETCH(QString, savedName);
        QFETCH(int, signal);
        writeSetupLines(lines);

        // The test's own TMPDIR: the copy must be found by its per-user name.
        ProgramProcess first(program(), QString(), QProcessEnvironment::systemEnvironment());
        first.start();
        QVERIFY(first.waitForStarted(kStartMs));
        QVERIFY(first.waitUntilItCatches(signal, kStartMs));
        QVERIFY(someCopyRuns());

        ProgramProcess second(program(), QString(), QProcessEnvironment::systemEnvironment());
        second.start();
        QVERIFY(second.waitForFinished(kEndMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        QFile::remove(ClientSettings::FileName);
        ::kill(pid_t(first.processId()), signal);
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

    // Installed (its data in ../share/parlino) and started as the menu entry
    // starts it: it works in the per-user folder, keeps its logs there, its
    // received files in a folder of their own in the download folder, and
    // rings the installed bell.
    void installedCopyWorksInTheUserFolder()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("usr/bin"));
        const QString data = root.filePath(QStringLiteral("usr/share/parlino"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data));
        QVERIFY(QFile::copy(program(), bin + QStringLiteral("/parlino")));
        const QString bell = data + QStringLiteral("/parlinobells.wav");
        QVERIFY(QFile::copy(ProgramProcess::inBuild(QStringLiteral("parlinobells.wav")), bell));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("home-data")));
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        ProgramProcess client(bin + QStringLiteral("/parlino"), QString(), env);
        client.setArguments({QStringLiteral("--user-folder")});
        client.start();
        QVERIFY(client.waitForStarted(kStartMs));
        QVERIFY(client.waitUntilItCatches(SIGTERM, kStartMs));
        client.terminate();
        QVERIFY(client.waitForFinished(kEndMs));
        QCOMPARE(client.exitCode(), 0);

        const QString userFolder = root.filePath(QStringLiteral("home-data/parlino"));
        ClientSettings saved;
        QCOMPARE(saved.load(userFolder + u'/' + ClientSettings::FileName), ClientSettings::LoadOutcome::Loaded);
        QCOMPARE(saved.LogDirectory, userFolder);
        const QString receivedFiles = root.filePath(QStringLiteral("home/Downloads/Parlino"));
        QCOMPARE(saved.FileSaveDirectory, receivedFiles);
        QVERIFY(QFileInfo(receivedFiles).isDir());
        QCOMPARE(saved.WakeUpSoundFile, bell);
        QVERIFY(!QFile::exists(ClientSettings::FileName)); // nothing in the folder it was started from
    }

    // Started from a folder whose name setup.cfg cannot hold ("bin-łódź"):
    // the folders and the sound made from it are used for the run and the
    // pane says so, and setup.cfg gets empty lines for them, never "?" in
    // place of the letters, so the next start takes the defaults again.
    void startedFromAFolderSetupCfgCannotHold()
    {
        QTemporaryDir root;
        const QString bin = root.filePath(QStringLiteral("bin-łódź"));
        const QString logs = root.filePath(QStringLiteral("logs"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(logs));
        QVERIFY(QFile::copy(program(), bin + QStringLiteral("/parlino")));

        // Nothing stored for three of the paths, as a save of this very case
        // leaves them; the log shows what the pane said.
        ClientSettings written;
        written.SendDirectory.clear();
        written.FileSaveDirectory.clear();
        written.WakeUpSoundFile.clear();
        written.LogOn = QStringLiteral("1");
        written.LogDirectory = logs;
        QVERIFY(written.save().ok);

        ProgramProcess client(bin + QStringLiteral("/parlino"), QString(), QProcessEnvironment::systemEnvironment());
        client.start();
        QVERIFY(client.waitForStarted(kStartMs));
        QVERIFY(client.waitUntilItCatches(SIGTERM, kStartMs));
        client.terminate();
        QVERIFY(client.waitForFinished(kEndMs));
        QCOMPARE(client.exitCode(), 0);

        QFile saved(ClientSettings::FileName);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = saved.readAll().split('\n');
        QFile::remove(ClientSettings::FileName);
        QVERIFY(lines.size() > 15);
        for (int line : {1, 15})
            QCOMPARE(lines.at(line - 1), QByteArray("\r"));
        // Received files have a folder of their own, wherever the program is.
        QCOMPARE(lines.at(12), Cp1252::encode(Paths::receivedFilesFolder()) + "\r");
        QCOMPARE(lines.at(8), Cp1252::encode(logs) + "\r");

        // The log is Windows-1252 too: the letters it names show as "?" there.
        QFile log(logs + QStringLiteral("/Remote.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        const QString forThisRun =
            QStringLiteral(" Is Used For This Run Only: setup.cfg Cannot Store Its Letters ł ź. ");
        for (const QString &line : {QStringLiteral("*** Send Folder \"%1\"").arg(bin) + forThisRun
                                        + QStringLiteral("Send A File From Another Folder To Change It."),
                                    QStringLiteral("*** Wake Up Sound \"%1/parlinobells.wav\"").arg(bin) + forThisRun
                                        + QStringLiteral("Choose Another In Options.")})
            QVERIFY2(logged.contains(Cp1252::encode(line) + "\r\n"), logged.constData());
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_cwin_program.moc"
