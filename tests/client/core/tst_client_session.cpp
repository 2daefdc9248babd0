/*
 * Drives ChatSession through whole connections: connecting, listening, losing, ending and
 * reconnecting, against real sockets on this machine. The tests judge it by what the user would
 * see, namely the pane lines, the status text and the pictures shown, and by its socket state
 * number and signals. Some effects come inside the call and are compared at once; those that need
 * the network or a timer are waited for with the QTRY macros. That difference is part of what is
 * tested, so a plain comparison should not be turned into a waiting one without reason.
 */
#include "common/net/socketstate.h"
#include "tests/support/corefixture.h"
#include "tests/support/ipv6probe.h"

#include <QSignalSpy>
#include <QTcpSocket>

using Picture = ChatSession::Picture;

namespace {

// A session that receives this greeting becomes a server session: MultiMode() turns true and the
// name is announced. The peer tests do without it and stay out of that mode.
const QString kWelcome = QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!");

// The pictures on the shared spot that are shown, as "cmdconnect", "listen",
// "dc" joined by spaces.
QString sharedSpot(const ChatSession &session)
{
    // The pictures are asked one by one, not as alternatives: if two were shown together the
    // result would be "cmdconnect dc", which equals none of the expected values.
    QStringList shown;
    if (session.isShown(Picture::cmdconnect))
        shown << "cmdconnect";
    if (session.isShown(Picture::listen))
        shown << "listen";
    if (session.isShown(Picture::dc))
        shown << "dc";
    return shown.join(' ');
}

bool operatorPicturesHidden(const ChatSession &session)
{
    // True only when all three are hidden. Its negation would mean that at least one shows, so
    // tests that expect them shown ask for a picture by name.
    return !session.isShown(Picture::picop) && !session.isShown(Picture::picmsg) && !session.isShown(Picture::pickick);
}

} // namespace

class ClientSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsIdle_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("spot");
        QTest::newRow("client") << "Client"
                                << "cmdconnect";
        QTest::newRow("server") << "Server"
                                << "listen";
    }
    void startsIdle()
    {
        QFETCH(QString, mode);
        QFETCH(QString, spot);
        CoreFixture f;
        f.settings.ConnectMode = mode;
        // Changing the settings does not move the pictures by itself; this call makes the session
        // take up the mode.
        f.session().applyLoadedSettings();
        QCOMPARE(sharedSpot(f.session()), spot);
        QVERIFY(operatorPicturesHidden(f.session()));
        QCOMPARE(f.session().statusText(), QString("Disconnected."));
        QCOMPARE(f.session().RemoteName(), QString("Remote"));
        QCOMPARE(f.session().state(), 0);
    }

    void serverSessionAnnouncesPlainNickAfterGreeting()
    {
        // Built before the fixture and so destroyed after it: the client goes while its server
        // still exists.
        FakeChatServer server(kWelcome);
        CoreFixture f;
        f.settings.PortNumber = server.portText();

        f.session().Connect();
        // The session-start line follows the call at once, before the
        // connection is made.
        QCOMPARE(f.pane.lines().size(), 2);
        QCOMPARE(f.pane.lines().at(0), QString("*** Connecting To 127.0.0.1"));
        QVERIFY(f.pane.lines().at(1).startsWith("*** Session Started At "));
        QVERIFY(f.pane.lines().at(1).endsWith('.'));
        QCOMPARE(f.pane.runHolding("*** Connecting To")->colour, CoreFixture::ServerColour);
        QVERIFY(f.pane.runHolding("*** Connecting To")->bold);
        // 7 is the connected state. It cannot be reached yet, because the event loop has not run
        // since Connect().
        QVERIFY(f.session().state() != 7);
        QCOMPARE(f.session().statusText(), QString("Attempting to Connect."));
        QCOMPARE(sharedSpot(f.session()), QString("dc"));

        // The announcement is the plain command, without the marker that peers put before their
        // messages.
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QString("/nick Alice"), kWaitMs);
        QVERIFY(f.session().MultiMode());
        QVERIFY(f.pane.hasLine("*** Welcome To Parlino Dedicated Server!"));
        // Once the name is sent there is nothing left to announce, so the pending flag must be
        // down again.
        QVERIFY(!f.session().isAnnouncementPending());
        QCOMPARE(f.session().RemoteHostIP(), QString("127.0.0.1"));
        QCOMPARE(f.session().LocalIP(), QString("127.0.0.1"));

        // The status line follows the socket within one statustimer period.
        QTRY_COMPARE_WITH_TIMEOUT(f.session().statusText(), QString("Connected."), kWaitMs);
    }

    void peerSessionAnnouncesFromBothEnds()
    {
        // Two complete clients in one process. They meet through a real socket, and both advance
        // while the same event loop runs in the waits below.
        CoreFixture waiting;
        CoreFixture calling;
        waiting.settings.LocalName = "Ann";
        waiting.settings.ConnectMode = "Server";
        waiting.settings.PortNumber = QString::number(unusedPort());
        calling.settings.LocalName = "Bob";
        calling.settings.PortNumber = waiting.settings.PortNumber;

        // The spy has to be there before Listen(), which emits the signal before it returns.
        QSignalSpy answering(&waiting.session(), &ChatSession::discoveryAnswerRequested);
        waiting.session().Listen();
        QCOMPARE(answering.size(), 1);
        // 2 is listening; the number and its status text are paired in the table of
        // statusLines_data().
        QCOMPARE(waiting.session().state(), 2);
        QCOMPARE(waiting.session().statusText(), QString("Waiting For Connect Attempt."));
        QCOMPARE(waiting.pane.lastLine(), "*** Listening On Port " + waiting.settings.PortNumber);
        QCOMPARE(sharedSpot(waiting.session()), QString("dc"));

        calling.session().Connect();
        // The names are the last thing each side learns, so once both have arrived the checks
        // below need no waits of their own.
        QTRY_COMPARE_WITH_TIMEOUT(waiting.session().RemoteName(), QString("Bob"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(calling.session().RemoteName(), QString("Ann"), kWaitMs);
        QVERIFY(!waiting.session().MultiMode());
        QVERIFY(!calling.session().MultiMode());
        QVERIFY(waiting.pane.hasLine("*** Connected To Client."));
        QVERIFY(waiting.pane.hasLineStarting("*** Session Started At "));
        QVERIFY(waiting.pane.hasLine("*** Remote Changed Name To Bob"));
        QVERIFY(calling.pane.hasLine("*** Remote Changed Name To Ann"));
        QCOMPARE(waiting.session().RemoteHostIP(), QString("127.0.0.1"));

        // The accepting client no longer listens: a second caller is refused.
        QTcpSocket intruder;
        QSignalSpy failed(&intruder, &QAbstractSocket::errorOccurred);
        intruder.connectToHost(QHostAddress::LocalHost, waiting.settings.PortNumber.toUShort());
        // If the port were still open, no error would come and this wait would run out.
        QVERIFY(failed.wait(kWaitMs));
        QCOMPARE(intruder.error(), QAbstractSocket::ConnectionRefusedError);
        // The refused caller must not have disturbed the session that is already running.
        QCOMPARE(waiting.session().state(), 7);
    }

    // Refused: the pane says where the attempt went and why it failed.
    void refusedConnectionIsLostLater()
    {
        CoreFixture f;
        // Nothing listens on this port, so the system refuses the attempt; the refusal arrives
        // after Connect() has returned.
        const quint16 port = unusedPort();
        f.settings.PortNumber = QString::number(port);
        f.session().Connect();
        QVERIFY(f.pane.lastLine().startsWith("*** Session Started At "));

        QTRY_VERIFY_WITH_TIMEOUT(f.pane.hasLine("*** Connection Lost."), kWaitMs);
        const QStringList lines = f.pane.lines();
        const qsizetype lost = lines.indexOf("*** Connection Lost.");
        // Exactly three lines follow the loss: the reason, "Disconnected." and the closing time.
        // If the loss stands at index 2, there must be 6 lines in all.
        QCOMPARE(lines.size(), lost + 4);
        QCOMPARE(lines.at(lost + 1),
                 QStringLiteral("*** Could Not Connect To 127.0.0.1 On Port %1: Connection refused.").arg(port));
        QCOMPARE(lines.at(lost + 2), QString("*** Disconnected."));
        QVERIFY(lines.at(lost + 3).startsWith("*** Session Closed At "));
        QCOMPARE(f.session().statusText(), QString("Disconnected."));
        QCOMPARE(sharedSpot(f.session()), QString("cmdconnect"));
        QCOMPARE(f.session().state(), 0);
        // Timer1 goes on ticking for the next session.
        QVERIFY(f.session().isAnnouncementPending());
    }

    void remoteCloseEndsTheSession()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        // Shown during the session, so that finding the pictures hidden afterwards proves a
        // change.
        QVERIFY(f.session().isShown(Picture::picop));
        QSignalSpy closingDiscovery(&f.session(), &ChatSession::discoveryCloseRequested);

        server.closeLatest();
        QTRY_VERIFY_WITH_TIMEOUT(f.pane.hasLine("*** Disconnected."), kWaitMs);
        // An orderly close by the other end is reported differently from a refused attempt, which
        // does write this line.
        QVERIFY(!f.pane.hasLine("*** Connection Lost."));
        QVERIFY(f.pane.lastLine().startsWith("*** Session Closed At "));
        const auto run = f.pane.runHolding("*** Session Closed At ");
        QVERIFY(run->bold);
        // Both lines lie in one run, joined by "\r\n", so they were put into the pane with the
        // same look and without anything in between.
        QVERIFY(run->text.startsWith("*** Disconnected.\r\n*** Session Closed At "));
        QVERIFY(!f.session().MultiMode());
        QVERIFY(operatorPicturesHidden(f.session()));
        QCOMPARE(sharedSpot(f.session()), QString("cmdconnect"));
        QCOMPARE(f.session().state(), 0);
        QCOMPARE(closingDiscovery.size(), 1);
        // AutoReconnect was not switched on here, so the end of the session is final.
        QVERIFY(!f.session().isReconnectPending());
    }

    void fileDisconnectReconnectsAfterThreeSeconds()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        f.settings.AutoReconnect = "1";
        QVERIFY(f.joinServer(server));

        f.session().fileDisconnect();
        // Looked up right after the call, with no wait: the end of the session and the notice of
        // the reconnect are written before fileDisconnect() returns.
        const auto run = f.pane.runHolding("*** Reconnecting");
        QVERIFY(run);
        QVERIFY(run->bold);
        QVERIFY(run->text.startsWith("*** Disconnected.\r\n*** Session Closed At "));
        QVERIFY(f.session().isReconnectPending());
        // The disconnect picture stays while an attempt is pending, since that button is how the
        // user calls it off.
        QCOMPARE(sharedSpot(f.session()), QString("dc"));
        QTRY_VERIFY_WITH_TIMEOUT(!server.latestIsOpen(), kWaitMs);

        // The second connection is made by the reconnect tick, so kWaitMs has to be longer than
        // the delay before it.
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(), 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QString("/nick Alice"), kWaitMs);
        QVERIFY(!f.session().isReconnectPending());
    }

    void fileDisconnectWhenClosedSaysSo()
    {
        CoreFixture f;
        f.session().fileDisconnect();
        // The whole pane is compared: no "Disconnected." or closing time may appear when there was
        // no session to end.
        QCOMPARE(f.pane.lines(), QStringList{"*** Not Connected."});
    }

    void disconnectButtonCancelsPendingReconnect()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        f.settings.AutoReconnect = "1";
        QVERIFY(f.joinServer(server));
        // Here the server ends the session, not the user; with AutoReconnect set, that too
        // schedules a new attempt.
        server.closeLatest();
        QTRY_VERIFY_WITH_TIMEOUT(f.session().isReconnectPending(), kWaitMs);
        QSignalSpy closingDiscovery(&f.session(), &ChatSession::discoveryCloseRequested);

        // Emptied so that the line counts below are those of the button alone.
        f.pane.clear();
        f.session().disconnectClicked();
        QVERIFY(!f.session().isReconnectPending());
        QCOMPARE(f.pane.lines().size(), 2);
        QCOMPARE(f.pane.lines().at(0), QString("*** Disconnected."));
        QVERIFY(f.pane.lines().at(1).startsWith("*** Session Closed At "));
        QCOMPARE(sharedSpot(f.session()), QString("cmdconnect"));
        QCOMPARE(f.session().statusText(), QString("Disconnected."));
        // The button leaves the discovery socket alone.
        QCOMPARE(closingDiscovery.size(), 0);
    }

    void disconnectButtonDropsALiveSession()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        f.session().disconnectClicked();
        QCOMPARE(f.session().state(), 0);
        QVERIFY(!f.session().MultiMode());
        QVERIFY(operatorPicturesHidden(f.session()));
        // The client is closed at once, but the server learns of it through the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!server.latestIsOpen(), kWaitMs);
    }

    void failureInsideTheReconnectTickStopsRetrying()
    {
        // Holds the port for the whole test, so that the first attempt and the one from the tick
        // both find it in use. Port 0 lets the system pick a free one.
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0));
        CoreFixture f;
        f.settings.ConnectMode = "Server";
        f.settings.AutoReconnect = "1";
        f.settings.PortNumber = QString::number(blocker.serverPort());

        // The window shows its modal "Port Is In Use." inside the slot; the
        // session's end lines must come after it.
        QList<qsizetype> linesAtDialog;
        // The slot runs inside the emit, so it records how many lines the pane had at the moment
        // the dialog would open.
        connect(&f.session(), &ChatSession::errorDialogRequested, this,
                [&] { linesAtDialog.append(f.pane.lines().size()); });

        f.session().Listen();
        QCOMPARE(linesAtDialog.size(), 1);
        // With n lines at that moment, index n belongs to the next line written. Finding "***
        // Disconnected." there shows that it came straight after the dialog and not before.
        QCOMPARE(f.pane.indexOfLineStarting("*** Disconnected."), linesAtDialog.first());
        QVERIFY(f.pane.hasLine("*** Reconnecting"));
        QVERIFY(f.session().isReconnectPending());

        // The tick's attempt fails at once; its EndSession schedules another
        // attempt, which the tick then cancels.
        QTRY_COMPARE_WITH_TIMEOUT(linesAtDialog.size(), 2, kWaitMs);
        QVERIFY(!f.session().isReconnectPending());
        // One from the end of the first attempt and one from the attempt inside the tick. No third
        // follows, because the tick cancels what that second end scheduled.
        QCOMPARE(f.pane.lines().count("*** Reconnecting"), 2);
        QCOMPARE(f.session().state(), 0);
    }

    // The peer's address is what the file offer is answered on, as dotted
    // IPv4: a waiting client takes no connection over IPv6.
    void waitingTakesIPv4ConnectionsOnly()
    {
        // Without IPv6 on the machine a connection over it would fail anyway, and the refusal
        // would say nothing about the client.
        if (!hasIPv6Loopback())
            QSKIP("no IPv6 loopback on this machine");
        CoreFixture f;
        f.settings.ConnectMode = "Server";
        const quint16 port = unusedPort();
        f.settings.PortNumber = QString::number(port);
        f.session().Listen();
        QCOMPARE(f.session().state(), 2);
        QVERIFY(refusesIPv6(port));
        // Checked before and after: the refusal must not come from the client having stopped
        // listening, nor may the attempt end its wait.
        QCOMPARE(f.session().state(), 2);
    }

    void connectFailingInsideTheTickKeepsDisconnectShown()
    {
        CoreFixture f;
        f.settings.AutoReconnect = "1";
        // Not a number, so Connect() fails before it returns; the pending attempt can be checked
        // on the next line.
        f.settings.PortNumber = "none";
        f.session().Connect();
        QVERIFY(f.session().isReconnectPending());
        QTRY_COMPARE_WITH_TIMEOUT(f.pane.lines().count("*** Reconnecting"), 2, kWaitMs);
        QVERIFY(!f.session().isReconnectPending());
        // The picture stays on the shared spot even though the tick has cancelled the next
        // attempt.
        QCOMPARE(sharedSpot(f.session()), QString("dc"));
    }

    void unusablePortEndsTheSessionCleanly_data()
    {
        QTest::addColumn<bool>("listen");
        QTest::addColumn<QString>("port");
        // An empty text, letters, one below the range, one above it, and a number too large for 32
        // bits. 65536 matters because it would turn into 0 if it were cut to 16 bits unchecked.
        for (const char *port : {"", "abc", "0", "65536", "99999999999"}) {
            QTest::addRow("connect '%s'", port) << false << QString(port);
            QTest::addRow("listen '%s'", port) << true << QString(port);
        }
    }
    void unusablePortEndsTheSessionCleanly()
    {
        QFETCH(bool, listen);
        QFETCH(QString, port);
        CoreFixture f;
        f.settings.ConnectMode = listen ? "Server" : "Client";
        f.settings.PortNumber = port;
        f.session().applyLoadedSettings();
        QSignalSpy answering(&f.session(), &ChatSession::discoveryAnswerRequested);
        QSignalSpy errorDialog(&f.session(), &ChatSession::errorDialogRequested);

        // Both calls refuse the port before they return, so everything below is compared without
        // waiting.
        listen ? f.session().Listen() : f.session().Connect();

        const QString explanation =
            "*** Port \"" + port + "\" Is Not A Usable Port Number. Enter A Port From 1 To 65535 In Options.";
        QVERIFY2(f.pane.hasLine(explanation), qPrintable(f.pane.plainText()));
        // The explanation must come directly before the line that ends the session, so that the
        // reader sees the cause first.
        QCOMPARE(f.pane.indexOfLineStarting("*** Disconnected."), f.pane.lines().indexOf(explanation) + 1);
        QCOMPARE(f.session().state(), 0);
        QCOMPARE(sharedSpot(f.session()), QString(listen ? "listen" : "cmdconnect"));
        // Listening did not begin, so discovery must not be asked to answer for this client.
        QCOMPARE(answering.size(), 0);
        // A bad port is explained in the pane, whereas a port in use brings up the dialog.
        QCOMPARE(errorDialog.size(), 0);
        // Unlike after a refused connection, no announcement stays pending, because the attempt
        // ended before a socket was tried.
        QVERIFY(!f.session().isAnnouncementPending());
    }

    void statusLines_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("status"); // empty: unchanged
        QTest::newRow("0 closed") << 0 << "Disconnected.";
        QTest::newRow("1 open") << 1 << "";
        QTest::newRow("2 listening") << 2 << "Waiting For Connect Attempt.";
        QTest::newRow("3 pending") << 3 << "";
        QTest::newRow("4 resolving") << 4 << "Resolving Host.";
        QTest::newRow("5 resolved") << 5 << "Host Resolved.";
        QTest::newRow("6 connecting") << 6 << "Connecting...";
        QTest::newRow("7 connected") << 7 << "Connected.";
        QTest::newRow("8 closing") << 8 << "";
        QTest::newRow("9 error") << 9 << "Disconnected.";
    }
    void statusLines()
    {
        QFETCH(int, state);
        QFETCH(QString, status);
        // States with no text of their own give an empty optional. It becomes a null QString here,
        // which compares equal to the "" in the table.
        QCOMPARE(ChatSession::statusForState(state).value_or(QString()), status);
    }

    void fileConnectAsksToDisconnectFirst()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        // True means that the caller may go on to the connect dialog; the pane stays empty in that
        // case.
        QVERIFY(f.session().fileConnect());
        QVERIFY(f.pane.lines().isEmpty());
        QVERIFY(f.joinServer(server));
        QVERIFY(!f.session().fileConnect());
        QCOMPARE(f.pane.lastLine(), QString("*** You Are Connected, Disconnect First."));
    }

    void connectDialogOkStartsAConnection()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        // Mode and address start out different from what the dialog will hand over, so that the
        // checks below show it replaced both.
        f.settings.ConnectMode = "Server";
        f.settings.RemoteAddress = "elsewhere";
        f.settings.PortNumber = server.portText();
        f.session().applyLoadedSettings();
        QSignalSpy closingDiscovery(&f.session(), &ChatSession::discoveryCloseRequested);

        // The first argument chooses the mode, true for "Server" and false for "Client"; the
        // second is the address.
        f.session().connectDialogAccepted(false, "127.0.0.1");
        QCOMPARE(closingDiscovery.size(), 1);
        QCOMPARE(f.settings.ConnectMode, QString("Client"));
        QCOMPARE(f.settings.RemoteAddress, QString("127.0.0.1"));
        QCOMPARE(sharedSpot(f.session()), QString("dc"));
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QString("/nick Alice"), kWaitMs);

        // While connected, without auto-reconnect, "Ok" changes only the settings.
        f.session().connectDialogAccepted(true, "127.9.9.9");
        QCOMPARE(f.settings.ConnectMode, QString("Server"));
        QCOMPARE(f.settings.RemoteAddress, QString("127.9.9.9"));
        // The settings now say "Server", but the running session is untouched: still connected,
        // and still the server's first connection.
        QCOMPARE(f.session().state(), 7);
        QCOMPARE(server.connectionCount(), 1);

        f.session().connectDialogCancelled();
        // Two acceptances and one cancellation: the dialog asks for the discovery socket to be
        // closed however it ends, even when the session is left alone.
        QCOMPARE(closingDiscovery.size(), 3);
    }

    void connectDialogOkWithAutoReconnectReplacesTheSession()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        f.settings.AutoReconnect = "1";
        QVERIFY(f.joinServer(server));
        f.session().connectDialogAccepted(false, "127.0.0.1");
        // With AutoReconnect set, "Ok" during a session ends it and connects anew, so the server
        // sees a second connection.
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(), 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.receivedText(), QString("/nick Alice"), kWaitMs);
        QVERIFY(!f.session().isReconnectPending());
    }

    void exitStepsCloseSocketAndPlayer()
    {
        FakeChatServer server(kWelcome);
        CoreFixture f;
        QVERIFY(f.joinServer(server));
        const qsizetype linesBefore = f.pane.lines().size();

        f.core.runExitSteps();
        // Run twice on purpose: the steps must also work when the socket is already closed. The
        // player is simply told "Close" again.
        f.core.runExitSteps();
        QCOMPARE(f.session().state(), 0);
        QCOMPARE(f.player.commands, QStringList({"Close", "Close"}));
        // Leaving the program writes nothing to the pane, unlike a disconnect by the user.
        QCOMPARE(f.pane.lines().size(), linesBefore);
        QTRY_VERIFY_WITH_TIMEOUT(!server.latestIsOpen(), kWaitMs);
    }
};

// Runs with a QCoreApplication, so nothing in these tests may need a window system.
QTEST_GUILESS_MAIN(ClientSessionTest)
#include "tst_client_session.moc"
