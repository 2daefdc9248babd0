// The real programs ended by SIGKILL, as a crash, a power cut or an
// impatient administrator ends them: no exit steps run. What they showed is
// in their logs all the same, and what a dialog confirmed is in their
// settings file.

#include "client/settings/clientsettings.h"
#include "common/net/cp1252.h"
#include "server/settings/serversettings.h"
#include "tests/e2e/wireuser.h"
#include "tests/support/programprocess.h"
#include "tests/support/serverprocess.h"
#include "tests/support/testclient.h"
#include "tests/support/testfiles.h"
#include "tests/support/xdesktop.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// The same limit that the process helper uses, so starting a program and waiting for its output
// are given equal time.
constexpr int kWaitMs = ProgramProcess::kWaitMs;

using WireUser::freePort;
using WireUser::join;

// Waits until the file holds every one of the texts.
bool fileHolds(const QString &path, const QStringList &texts)
{
    // Reads the file anew on each try, since another process is writing it. The texts may stand in
    // any order, and the wait ends with false if one is still absent at the time limit.
    return QTest::qWaitFor(
        [&] {
            const QString held = Cp1252::decode(readFile(path));
            return std::all_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return held.contains(t); });
        },
        kWaitMs);
}

// Gives an empty string if the window does not appear in time, which the caller has to check.
QString clientWindow(const XDesktop &desktop)
{
    return desktop.waitForWindow(QStringLiteral("Parlino")).value_or(QString());
}

} // namespace

// Each test first waits until the running program has written the expected content, then kills it
// and reads the file again. The wait shows that the writing did not depend on an orderly exit, the
// second reading that the kill left the file whole.
class KillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Chat through a server, then SIGKILL: server.log holds every line the
    // server showed, each whole. Both servers, the window and the one
    // without.
    void aKilledServerKeepsItsLog_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("parlino-server") << QStringLiteral("parlino-server");
        QTest::newRow("parlino-serverd") << QStringLiteral("parlino-serverd");
    }
    void aKilledServerKeepsItsLog()
    {
        QFETCH(QString, program);
        ServerProcess server(ProgramProcess::inBuild(program));
        QVERIFY(server.waitUntilListening());
        TestClient alice, bob;
        QVERIFY(join(alice, server.port(), "alice"));
        QVERIFY(join(bob, server.port(), "bob"));
        QStringList lines;
        for (int i = 1; i <= 5; ++i) {
            lines << QStringLiteral("<alice> line %1 before the kill, h\u00e4").arg(i);
            // Skips the 8 characters of "<alice> ": the server adds the name itself, so the stored
            // line is what bob and the log get to see.
            alice.send(Cp1252::encode(lines.last().mid(8)));
            // Bob's copy proves that the server has handled this line before the next is sent.
            QVERIFY(bob.waitFor(Cp1252::encode(lines.last()), 0, kWaitMs));
        }
        const QString log = QDir(server.folder()).filePath(QStringLiteral("server.log"));
        QVERIFY2(fileHolds(log, lines), readFile(log).constData());
        QVERIFY(server.kill());

        // Read again, as the check before the kill says nothing about the state the kill left
        // behind.
        const QByteArray logged = readFile(log);
        for (const QString &line : std::as_const(lines))
            QVERIFY(logged.contains(Cp1252::encode(line) + "\r\n"));
        QVERIFY(logged.contains("*** bob Has Joined Multi Server.\r\n"));
        // The log must not stop in the middle of a line.
        QVERIFY(logged.endsWith("\r\n"));
    }

    // The server window's start-up prompt confirmed, then SIGKILL: its
    // port and user limit are in servcfg.cfg.
    void aKilledServerKeepsWhatItsPromptConfirmed()
    {
        if (!XDesktop::toolsInstalled())
            QSKIP("Xvfb, openbox, xdotool or xprop is not installed");
        XDesktop desktop;
        QVERIFY2(desktop.isReady(), qPrintable(desktop.problem()));
        QTemporaryDir work;
        QTemporaryDir sockets;
        ServerSettings settings;
        settings.ShowPortDialog = "1";
        settings.StartServerOnStartup = "1";
        settings.PortNumber = QString::number(freePort());
        // Differs from the 12 typed below, so finding 12 in the file shows that it came from the
        // prompt.
        settings.UserLimit = "8";
        const QString settingsFile = work.filePath(ServerSettings::fileName());
        QVERIFY(settings.save(settingsFile).ok);

        ProgramProcess server(QStringLiteral("parlino-server"), work.path(), desktop.env());
        server.setCopiesFolder(sockets.path());
        server.start();
        const std::optional<QString> prompt = desktop.waitForWindow(QStringLiteral("Server Settings."));
        QVERIFY(prompt);
        const quint16 chosenPort = freePort();
        QVERIFY(desktop.typeText(*prompt, QString::number(chosenPort))); // the port is selected
        // Tab moves on to the user limit, and ctrl+a selects the 8 there. Without the selection
        // the typed 12 would be added to it instead of replacing it.
        QVERIFY(desktop.typeKeys(*prompt, {QStringLiteral("Tab"), QStringLiteral("ctrl+a")}));
        QVERIFY(desktop.typeText(*prompt, QStringLiteral("12")));
        QVERIFY(desktop.typeKeys(*prompt, {QStringLiteral("Return")}));
        TestClient probe;
        // A connection on the typed port shows that the prompt was accepted and the server has
        // started with it.
        QVERIFY(probe.connectTo(chosenPort));

        ServerSettings onDisk;
        // The server may not have saved yet, so a failed load or the old limit simply leads to
        // another try.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return onDisk.load(settingsFile) == ServerSettings::LoadOutcome::Loaded && onDisk.UserLimit == u"12";
            },
            kWaitMs));
        server.kill();
        // Sending the signal does not wait for its effect; the file is final once the process has
        // ended.
        QVERIFY(server.waitForFinished(kWaitMs));
        // Loads into the same object again, so the comparisons below see the file as it is after
        // the kill.
        QCOMPARE(onDisk.load(settingsFile), ServerSettings::LoadOutcome::Loaded);
        QCOMPARE(onDisk.PortNumber, QString::number(chosenPort));
        QCOMPARE(onDisk.UserLimit, QStringLiteral("12"));
    }

    // A real client connected by keyboard (the address typed in the connect
    // dialog), chatting, then SIGKILL: Multi.log holds the session, and
    // setup.cfg the address the dialog confirmed.
    void aKilledClientKeepsItsLogAndSettings()
    {
        if (!XDesktop::toolsInstalled())
            QSKIP("Xvfb, openbox, xdotool or xprop is not installed");
        XDesktop desktop;
        QVERIFY2(desktop.isReady(), qPrintable(desktop.problem()));
        // The server without a window, so it puts none of its own next to the client's.
        ServerProcess server(ProgramProcess::inBuild(QStringLiteral("parlino-serverd")));
        QVERIFY(server.waitUntilListening());
        TestClient bob;
        // Bob joins first, because his connection is used below to see carol arrive and her lines
        // come through.
        QVERIFY(join(bob, server.port(), "bob"));

        QTemporaryDir work;
        QTemporaryDir sockets;
        ClientSettings settings;
        // The port is saved beforehand, but the address is not set here: it has to come from the
        // connect dialog.
        settings.PortNumber = QString::number(server.port());
        settings.LogOn = "1";
        settings.LogDirectory = work.path();
        settings.LocalName = "carol";
        const QString settingsFile = work.filePath(ClientSettings::FileName);
        QVERIFY(settings.save(settingsFile).ok);

        ProgramProcess client(QStringLiteral("parlino"), work.path(), desktop.env());
        client.setCopiesFolder(sockets.path());
        client.start();
        const QString window = clientWindow(desktop);
        QVERIFY(!window.isEmpty());
        // Alt+F opens the menu and c picks the entry that brings up the connect dialog.
        QVERIFY(desktop.typeKeys(window, {QStringLiteral("alt+f"), QStringLiteral("c")}));
        const std::optional<QString> connect = desktop.waitForWindow(QStringLiteral("Connect As..."));
        QVERIFY(connect);
        // Selects what the address field holds, so that the typed address replaces it.
        QVERIFY(desktop.typeKeys(*connect, {QStringLiteral("ctrl+a")}));
        QVERIFY(desktop.typeText(*connect, QStringLiteral("127.0.0.1")));
        QVERIFY(desktop.typeKeys(*connect, {QStringLiteral("Return")}));
        // Text typed before the join is complete might not be sent as chat, so the test waits for
        // the server's notice.
        QVERIFY(bob.waitFor("*** carol Has Joined Multi Server.", 0, kWaitMs));

        const QStringList said{QStringLiteral("hello from the window"), QStringLiteral("and a second line")};
        for (const QString &line : said) {
            QVERIFY(desktop.typeText(window, line));
            QVERIFY(desktop.typeKeys(window, {QStringLiteral("Return")}));
            // Waits for each line to arrive before typing the next into the same input field.
            QVERIFY(bob.waitFor(Cp1252::encode(QStringLiteral("<carol> ") + line), 0, kWaitMs));
        }
        bob.send("and one back");
        const QString log = work.filePath(QStringLiteral("Multi.log"));
        // The line ends are part of the texts, so a line that is written without its end does not
        // count.
        QVERIFY2(
            fileHolds(log, {QStringLiteral("*** Connecting To 127.0.0.1\r\n"),
                            QStringLiteral("<carol> hello from the window\r\n"),
                            QStringLiteral("<carol> and a second line\r\n"), QStringLiteral("<bob> and one back\r\n")}),
            readFile(log).constData());
        ClientSettings onDisk;
        // The settings file is polled on its own, since finished log lines say nothing about when
        // the settings were saved.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return onDisk.load(settingsFile) == ClientSettings::LoadOutcome::Loaded
                       && onDisk.RemoteAddress == u"127.0.0.1";
            },
            kWaitMs));

        client.kill();
        QVERIFY(client.waitForFinished(kWaitMs));
        QVERIFY(readFile(log).endsWith("\r\n"));
        QCOMPARE(onDisk.load(settingsFile), ClientSettings::LoadOutcome::Loaded);
        QCOMPARE(onDisk.RemoteAddress, QStringLiteral("127.0.0.1"));
        // A session through a server belongs in Multi.log, so no Remote.log may appear beside it.
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("Remote.log"))));
    }
};

// The test itself opens no window and needs no display; the programs with windows are separate
// processes on the XDesktop.
QTEST_GUILESS_MAIN(KillTest)
#include "tst_e2e_kill.moc"
