/*
 * Runs whole client cores without a window, against a real server process or directly against each
 * other, over the loopback address. Each User owns one core with its settings and recording pane;
 * tests act through the core and read the outcome as lines in the panes. The cores live in the
 * test's own process, so the waits have to keep the event loop turning for their traffic to move.
 * A listener must be up before anyone connects, and users join in a fixed order, since later lines
 * depend on it.
 */
#include "client/core/clientcore.h"
#include "client/settings/clientsettings.h"
#include "client/transfer/core/filereceiver.h"
#include "client/transfer/core/filesender.h"
#include "client/transfer/core/receiveroptions.h"
#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "tests/support/recordingpane.h"
#include "tests/support/recordingplayer.h"
#include "tests/support/serverprocess.h"

#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// An upper limit, not a pause: each wait ends as soon as its condition holds.
constexpr int kWaitMs = 20000;

// One user: a client core with its own settings, pane and player, as the
// client window holds them.
struct User
{
    ClientSettings settings;
    RecordingPane pane;
    RecordingPlayer player;
    // Must stay below the three members it is built from: members are constructed in this order
    // and destroyed in reverse, so the core goes first.
    ClientCore core{settings, pane, &player};

    // The core already exists when this body runs. The values have to be in place before Connect
    // or Listen is called, and a test may still change settings until then.
    User(const QString &name, quint16 port)
    {
        settings.LocalName = name;
        settings.RemoteAddress = "127.0.0.1";
        settings.PortNumber = QString::number(port);
    }

    // The user list names both, in slot order; which slot each got depends
    // on when the server saw the start-up probe's connection close.
    bool seesUsers(const QString &a, const QString &b)
    {
        return QTest::qWaitFor(
            [&] {
                return pane.hasLine("*** Current Users : " + a + ", " + b)
                       || pane.hasLine("*** Current Users : " + b + ", " + a);
            },
            kWaitMs);
    }

    // Goes through the input line like a user's typing, so commands such as "/nick robert" work as
    // well as plain chat.
    void type(const QString &line) { core.inputLine().enter(line); }
    bool sees(const QString &line)
    {
        if (QTest::qWaitFor([&] { return pane.hasLine(line); }, kWaitMs))
            return true;
        // On a timeout the whole pane is printed, as the failed QVERIFY would not show what came
        // instead.
        qWarning().noquote() << settings.LocalName << "never saw" << line << "; the pane holds:\n" << pane.plainText();
        return false;
    }
};

// The first user joins, then the second; true once the second is listed
// with the first.
bool joinOneAfterTheOther(User &first, User &second)
{
    first.core.session().Connect();
    // The second user must not connect before the first is listed; otherwise the first could miss
    // the notice that the second has joined.
    if (!QTest::qWaitFor([&] { return first.pane.hasLineStarting("*** Current Users : "); }, kWaitMs))
        return false;
    second.core.session().Connect();
    return second.seesUsers(first.settings.LocalName, second.settings.LocalName);
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two users chat, message each other and wake each other up through the
    // real server; the server logs what it showed.
    void chatThroughTheServer()
    {
        ServerProcess server;
        QVERIFY(server.waitUntilListening());

        User alice("alice", server.port());
        User bob("bob", server.port());
        QVERIFY(joinOneAfterTheOther(alice, bob));
        QVERIFY(alice.sees("*** bob Has Joined Multi Server."));
        QVERIFY(alice.core.session().MultiMode());
        QCOMPARE(alice.core.session().RemoteName(), QString("Multi"));

        // Both special characters exist in Windows-1252, so they must survive the way to the
        // server, back and into its log.
        alice.type("hello bob ¶ ä");
        QVERIFY(bob.sees("<alice> hello bob ¶ ä"));
        QVERIFY(alice.sees("<alice> hello bob ¶ ä")); // the server's echo

        // Capitals on purpose: the name must find bob whatever its case.
        alice.core.commands().sendPrivateMessage("BOB", "psst");
        QVERIFY(bob.sees("Msg From alice : psst"));

        bob.core.commands().finishWakeUp("alice");
        QVERIFY(alice.sees("*** Received Wake Up Call"));

        bob.type("/nick robert");
        // Waiting here makes sure the server knows the new name before bob leaves, as the next
        // notice must say robert.
        QVERIFY(alice.sees("*** bob Changed Name To robert"));

        bob.core.session().disconnectClicked();
        QVERIFY(alice.sees("*** robert Has Left Multi Server."));

        alice.core.session().disconnectClicked();
        // The server is stopped before its log is read, so the file is complete.
        QVERIFY(server.stop());
        QFile log(server.folder() + "/server.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = Cp1252::decode(log.readAll());
        QVERIFY2(logged.contains("<alice> hello bob ¶ ä\r\n"), qPrintable(logged));
        QVERIFY(logged.contains("*** robert Has Left Multi Server.\r\n"));
    }

    // A file offered through the server reaches the named user, who fetches
    // it straight from the sender.
    void fileRelayedThroughTheServer()
    {
        ServerProcess server;
        QVERIFY(server.waitUntilListening());
        User alice("alice", server.port());
        User bob("bob", server.port());
        QVERIFY(joinOneAfterTheOther(alice, bob));

        QTemporaryDir folder;
        QByteArray content(20000, Qt::Uninitialized);
        // Random bytes over the full range from 0 to 255, so zeros and line ends must pass
        // unchanged too.
        for (char &c : content)
            c = char(QRandomGenerator::global()->bounded(256));
        QFile source(folder.filePath("report.bin"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(content);
        source.close();
        // The received file keeps the name report.bin, so it needs a folder apart from the source.
        QDir(folder.path()).mkdir("inbox");

        TransferTiming quick;
        quick.announcementDelayMs = 50;
        // Declared outside the handler, which fills it when the request arrives: the transfer goes
        // on long after the handler has returned.
        std::unique_ptr<FileReceiver> receiver;
        QObject::connect(&bob.core.dispatcher(), &IncomingDispatcher::startReceiveRequested, &bob.core,
                         [&](const QString &hostIP, quint16 port) {
                             receiver = std::make_unique<FileReceiver>(
                                 hostIP, port, ReceiverOptions::fromSettingTexts("1", "0", folder.filePath("inbox")),
                                 &bob.pane, Bgr(0), quick);
                             receiver->start();
                         });

        FileSender sender({"report.bin", source.fileName(), "127.0.0.1", Transfer::ControlPort, "alice"},
                          ControlAdmission::FirstComer, &alice.pane, Bgr(0), quick);
        // Started before the request is sent, because bob's receiver starts as soon as that
        // reaches him.
        sender.start();
        QVERIFY(alice.core.session().send(Wire::FileSendRequest + "BOB"));

        QVERIFY(bob.sees("*** File Send Requested."));
        QVERIFY(alice.sees("*** Transfer Complete. report.bin went to 127.0.0.1."));
        QVERIFY(bob.sees("*** Transfer of report.bin completed successfully."));
        // Opened after both sides have reported the end, so the comparison does not meet a
        // half-written file.
        QFile saved(folder.filePath("inbox/report.bin"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), content);
    }

    // Two clients without a server: one waits, the other connects, both
    // learn each other's name and chat.
    void peerToPeer()
    {
        // Port 0 lets the system pick a free port. The probe is closed again so that carol can
        // listen on it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();

        User carol("carol", port);
        User dave("dave", port);
        carol.settings.ConnectMode = "Server";
        carol.core.session().Listen();
        // Without this wait dave could connect before the port is open and be refused.
        QVERIFY(carol.sees("*** Listening On Port " + QString::number(port)));
        dave.core.session().Connect();
        QVERIFY(carol.sees("*** Connected To Client."));
        QVERIFY(carol.sees("*** Remote Changed Name To dave"));
        QVERIFY(dave.sees("*** Remote Changed Name To carol"));
        // MultiMode tells the two kinds of connection apart: true through the server above, false
        // between two clients.
        QVERIFY(!dave.core.session().MultiMode());

        dave.type("hi carol");
        QVERIFY(dave.sees("<dave> hi carol"));
        QVERIFY(carol.sees("<dave> hi carol"));
        carol.type("hi dave");
        QVERIFY(dave.sees("<carol> hi dave"));

        // One side hangs up; the other has to notice by itself.
        dave.core.session().disconnectClicked();
        QVERIFY(carol.sees("*** Disconnected."));
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_e2e_chat.moc"
