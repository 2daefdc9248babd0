#include "common/net/cp1252.h"
#include "server/settings/serversettings.h"
#include "tests/e2e/wireuser.h"
#include "tests/support/programprocess.h"
#include "tests/support/testclient.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kWaitMs = ProgramProcess::kWaitMs;

using WireUser::freePort;
using WireUser::join;

bool sees(TestClient &client, const QString &text)
{
    return client.waitFor(Cp1252::encode(text), 0, kWaitMs);
}

} // namespace

// The server without a window, as a service manager runs it: no display of
// any kind, its settings and log in its working folder, its pane on
// standard output, its console on standard input.
class HeadlessServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        ServerSettings settings;
        settings.PortNumber = "1001"; // the saved port; the run overrides it
        settings.ShowPortDialog = "1";
        settings.StartServerOnStartup = "0";
        settings.LogOn = "1";
        settings.LogDirectory = m_work->path();
        // Asked for, with the password every copy ships with.
        settings.OperatorsEnabled = "1";
        QVERIFY(settings.save(m_work->filePath(ServerSettings::fileName())).ok);

        m_port = freePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        m_server = std::make_unique<ProgramProcess>("parlino-serverd", QString(), env);
        m_server->setProcessChannelMode(QProcess::SeparateChannels);
        m_server->setArguments({"--folder", m_work->path(), "--port", QString::number(m_port)});
        m_server->start();
        QVERIFY(m_server->waitForStarted(kWaitMs));
        QVERIFY2(QTest::qWaitFor([&] { return stdoutText().contains("*** Multi Server Started."); }, kWaitMs),
                 qPrintable(stdoutText() + m_server->readAllStandardError()));
    }

    void cleanup()
    {
        // Ended here, before the next init() replaces the folder it works in.
        m_server.reset();
        m_stdout.clear();
    }

    // No options dialog to say it: the start says why operators stay off,
    // and where to set a password of one's own.
    void saysWhyOperatorsStayOff()
    {
        QVERIFY2(stdoutText().contains(" *** Operators Stay Off: The Operator Password Is Still The One Every Copy Of "
                                       "Parlino Ships With. Set Another On Line 10 Of servcfg.cfg.\n"),
                 qPrintable(stdoutText()));
        TestClient client;
        QVERIFY(join(client, m_port, "bob"));
        client.send("/op Rosewind");
        QVERIFY(sees(client, "*** Operator Status Is Not Available."));
    }

    void chatsPrintsStampedLinesAndSavesOnTerm()
    {
        TestClient alice, bob;
        QVERIFY(join(alice, m_port, "alice"));
        QVERIFY(join(bob, m_port, "bob"));
        QVERIFY(sees(alice, "*** bob Has Joined Multi Server."));

        // A client's escape sequence reaches the terminal as a visible mark.
        alice.send("hello \x1b[31mthere");
        QVERIFY(sees(bob, "<alice> hello \x1b[31mthere"));
        // The escape character must come out as U+FFFD, the rest of the sequence unchanged. The
        // multiline option lets ^ and $ match at each line of the collected output.
        const QRegularExpression stampedLine(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d <alice> hello \x{FFFD}\[31mthere$)"),
            QRegularExpression::MultilineOption);
        QVERIFY2(QTest::qWaitFor([&] { return stdoutText().contains(stampedLine); }, kWaitMs),
                 qPrintable(stdoutText()));

        // A line on standard input is the console's chat, in UTF-8 there and
        // in Windows-1252 on the wire.
        m_server->write(QStringLiteral("caf\u00e9 is open\n").toUtf8());
        QVERIFY(sees(alice, QStringLiteral("caf\u00e9 is open")));
        QVERIFY(sees(bob, QStringLiteral("caf\u00e9 is open")));

        m_server->terminate();
        QVERIFY(m_server->waitForFinished(kWaitMs));
        // A process killed by an unhandled signal would report CrashExit, so this shows that the
        // program caught the signal and shut down by itself.
        QCOMPARE(m_server->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_server->exitCode(), 0);

        ServerSettings saved;
        QCOMPARE(saved.load(m_work->filePath(ServerSettings::fileName())), ServerSettings::LoadOutcome::Loaded);
        // The port given on the command line holds for the run only and must not be written over
        // the saved one.
        QCOMPARE(saved.PortNumber, QStringLiteral("1001"));
        QFile log(m_work->filePath("server.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = Cp1252::decode(log.readAll());
        // The log keeps the raw escape character; only the terminal output replaces it.
        QVERIFY2(logged.contains("<alice> hello \x1b[31mthere\r\n"), qPrintable(logged));
        QVERIFY(logged.contains(QStringLiteral("caf\u00e9 is open")));
    }

    // A console line with characters the wire cannot carry is not sent
    // changed: the terminal names them, and nothing reaches the room.
    void refusesAConsoleLineTheWireCannotCarry()
    {
        TestClient alice;
        QVERIFY(join(alice, m_port, "alice"));
        m_server->write(QStringLiteral("thumbs \U0001F44D and \u4E2D\u6587 ok\nfine\n").toUtf8());
        QVERIFY(sees(alice, "<Server> fine"));
        QVERIFY(!alice.hasReceived("thumbs"));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return stdoutText().contains(QStringLiteral(
                             "*** Not Sent: These Characters Cannot Be Sent: \U0001F44D (U+1F44D), \u4E2D (U+4E2D), "
                             "\u6587 (U+6587)."));
                     },
                     kWaitMs),
                 qPrintable(stdoutText()));
    }

    // A pasted line longer than one message is refused whole, not cut.
    void refusesAConsoleLineLongerThanOneMessage()
    {
        TestClient alice;
        QVERIFY(join(alice, m_port, "alice"));
        m_server->write(QByteArray(40000, 'x') + "\nshort line\n");
        // Sent after the long line, so once it arrives, any piece of the long one would have
        // arrived before it. It also shows that the console goes on reading after a refusal.
        QVERIFY(sees(alice, "short line"));
        QVERIFY(!alice.hasReceived("xxxx"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Called only for its side effect of moving new output into m_stderr.
                stdoutText();
                return m_stderr.contains("longer than one message");
            },
            kWaitMs));
    }

private:
    QString stdoutText()
    {
        // The bytes are gathered first and decoded as a whole, so a UTF-8 character split between
        // two reads still comes out right.
        m_stdout += m_server->readAllStandardOutput();
        m_stderr += m_server->readAllStandardError();
        return QString::fromUtf8(m_stdout);
    }

    // Declared before the process, so the folder outlasts it on destruction.
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<ProgramProcess> m_server;
    quint16 m_port = 0;
    QByteArray m_stdout;
    QByteArray m_stderr;
};

QTEST_GUILESS_MAIN(HeadlessServerTest)
#include "tst_e2e_headless.moc"
