#include "common/net/cp1252.h"
#include "server/settings/serversettings.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;

// A wire client: it connects, takes a name, and keeps all it reads.
struct WireUser
{
    QTcpSocket socket;
    QByteArray received;

    bool join(quint16 port, const QString &name)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(kWaitMs))
            return false;
        socket.write(Cp1252::encode("/nick " + name));
        return sees("*** Current Users : ");
    }
    void say(const QString &text) { socket.write(Cp1252::encode(text)); }
    bool sees(const QString &text)
    {
        return QTest::qWaitFor([&] { return Cp1252::decode(received).contains(text); }, kWaitMs);
    }
};

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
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
        QVERIFY(settings.save(m_work->filePath(ServerSettings::fileName())).ok);

        m_port = freePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        m_server = std::make_unique<QProcess>();
        m_server->setProcessEnvironment(env);
        m_server->start(qEnvironmentVariable("PARLINO_BIN_DIR") + "/parlino-serverd",
                        {"--folder", m_work->path(), "--port", QString::number(m_port)});
        QVERIFY(m_server->waitForStarted(kWaitMs));
        QVERIFY2(QTest::qWaitFor([&] { return stdoutText().contains("*** Multi Server Started."); }, kWaitMs),
                 qPrintable(stdoutText() + m_server->readAllStandardError()));
    }

    void cleanup()
    {
        if (m_server && m_server->state() != QProcess::NotRunning) {
            m_server->kill();
            m_server->waitForFinished(kWaitMs);
        }
        m_server.reset();
        m_stdout.clear();
    }

    void chatsPrintsStampedLinesAndSavesOnTerm()
    {
        WireUser alice, bob;
        QVERIFY(alice.join(m_port, "alice"));
        QVERIFY(bob.join(m_port, "bob"));
        QVERIFY(alice.sees("*** bob Has Joined Multi Server."));

        // A client's escape sequence reaches the terminal as a visible mark.
        alice.say("hello \x1b[31mthere");
        QVERIFY(bob.sees("<alice> hello \x1b[31mthere"));
        const QRegularExpression stampedLine(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d <alice> hello \x{FFFD}\[31mthere$)"),
            QRegularExpression::MultilineOption);
        QVERIFY2(QTest::qWaitFor([&] { return stdoutText().contains(stampedLine); }, kWaitMs),
                 qPrintable(stdoutText()));

        // A line on standard input is the console's chat, in UTF-8 there and
        // in Windows-1252 on the wire.
        m_server->write(QStringLiteral("caf\u00e9 is open\n").toUtf8());
        QVERIFY(alice.sees(QStringLiteral("caf\u00e9 is open")));
        QVERIFY(bob.sees(QStringLiteral("caf\u00e9 is open")));

        m_server->terminate();
        QVERIFY(m_server->waitForFinished(kWaitMs));
        QCOMPARE(m_server->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_server->exitCode(), 0);

        ServerSettings saved;
        QCOMPARE(saved.load(m_work->filePath(ServerSettings::fileName())), ServerSettings::LoadOutcome::Loaded);
        QCOMPARE(saved.PortNumber, QStringLiteral("1001"));
        QFile log(m_work->filePath("server.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = Cp1252::decode(log.readAll());
        QVERIFY2(logged.contains("<alice> hello \x1b[31mthere\r\n"), qPrintable(logged));
        QVERIFY(logged.contains(QStringLiteral("caf\u00e9 is open")));
    }

    // A pasted line longer than one message is refused whole, not cut.
    void refusesAConsoleLineLongerThanOneMessage()
    {
        WireUser alice;
        QVERIFY(alice.join(m_port, "alice"));
        m_server->write(QByteArray(40000, 'x') + "\nshort line\n");
        QVERIFY(alice.sees("short line"));
        QVERIFY(!Cp1252::decode(alice.received).contains("xxxx"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                stdoutText();
                return m_stderr.contains("longer than one message");
            },
            kWaitMs));
    }

private:
    QString stdoutText()
    {
        m_stdout += m_server->readAllStandardOutput();
        m_stderr += m_server->readAllStandardError();
        return QString::fromUtf8(m_stdout);
    }

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QProcess> m_server;
    quint16 m_port = 0;
    QByteArray m_stdout;
    QByteArray m_stderr;
};

QTEST_GUILESS_MAIN(HeadlessServerTest)
#include "tst_e2e_headless.moc"
