/*
 * Starts a chat server inside the test process through ServerFixture and connects client sockets
 * to it, to check who gets a slot, who is turned away and what is announced. Settings and limits
 * are put in place before the server starts. Slots count from 1, and a freed slot keeps its entry
 * in the table, so slotCount() tells how many slots have been opened, not how many clients are
 * connected. Where a test looks for an announcement it first takes a mark, and then reads only
 * what came after it.
 */
#include "server/core/chatserver.h"
#include "tests/support/ipv6probe.h"
#include "tests/support/serverfixture.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using Picture = PanelState::Picture;

namespace {

const QByteArray kWelcome = "\xB6Stat\xB6*** Welcome To Parlino Dedicated Server!";
// The literal is split because a hex escape takes in every hex digit that follows: joined, \xB6E
// would be read as one escape. The S in the other messages is no hex digit, so they need no split.
const QByteArray kServerFull = "\xB6"
                               "Extr\xB6";
const QByteArray kBanned = "\xB6SBan\xB6";

} // namespace

// Listening, admission into slots, turn-aways, freeing slots, start and stop.
class AdmissionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void welcomeIsTheFirstMessageInCodePageBytes()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *client = fx.connectClient();
        QVERIFY(client);
        // The first read alone is compared, not all that was received, so the welcome has to
        // arrive whole and with nothing before it.
        QCOMPARE(client->reads().first().bytes, kWelcome);
        // Spells the same six bytes out as hex. The marker must be the single byte B6; in UTF-8 it
        // would be the two bytes C2 B6.
        QCOMPARE(client->reads().first().bytes.left(6), QByteArray::fromHex("B6537461 74B6"));

        const int slot = fx.slotOf(client);
        // A client holds a slot, under a placeholder name, before it has sent anything.
        QCOMPARE(slot, 1);
        QCOMPARE(fx.slotTable().at(slot).name, QString("Connecting"));
        QCOMPARE(fx.slotTable().at(slot).status, SlotStatus::Connecting);
        QCOMPARE(fx.slotTable().at(slot).nameColour, BgrColour::Grey);
        QVERIFY(fx.slotTable().at(slot).shown);
        QCOMPARE(fx.slotTable().at(slot).address, QString("127.0.0.1"));
    }

    // File offers and bans carry the address as dotted IPv4: a client that
    // came over IPv6 would be offered to others as "::1".
    void clientsComeOverIPv4Only()
    {
        // Without an IPv6 loopback every attempt would fail by itself, and a refusal would prove
        // nothing about the server.
        if (!hasIPv6Loopback())
            QSKIP("no IPv6 loopback on this machine");
        ServerFixture fx;
        QVERIFY(fx.start());
        QVERIFY(refusesIPv6(fx.port()));
        // The refused attempt must not have opened a slot. The IPv4 client after it shows that the
        // server is still accepting.
        QCOMPARE(fx.slotTable().slotCount(), 0);
        QVERIFY(fx.connectClient());
    }

    void startShowsTheLineAndTheStartedToolbar()
    {
        ServerFixture fx;
        // Attached before start(), since the signal comes while start() runs; the count is checked
        // below without waiting.
        QSignalSpy started(&fx.core().chatServer(), &ChatServer::chatServiceStarted);
        QVERIFY(fx.start());
        QCOMPARE(fx.pane.lines(), QStringList{"*** Multi Server Started."});
        QCOMPARE(fx.pane.styledLines().first().colour, BgrColour::Grey);
        QVERIFY(fx.pane.styledLines().first().bold);
        QCOMPARE(started.size(), 1);
        // The signal carries the port that was really bound, the same one clients connect to.
        QCOMPARE(started.first().first().value<quint16>(), fx.port());
        QVERIFY(fx.port() != 0);
        PanelState &panel = fx.core().panel();
        QVERIFY(!panel.isShown(Picture::StartPic));
        for (Picture p : {Picture::StopPic, Picture::KickPic, Picture::BanPic, Picture::OpPic})
            QVERIFY(panel.isShown(p));
        QVERIFY(!panel.isShown(Picture::DeopPic));
    }

    void ninthClientIsTurnedAwayAndALeaverSlotIsReused()
    {
        ServerFixture fx;
        fx.settings.UserLimit = "8";
        QVERIFY(fx.start());
        // Nine machines: one machine alone may not fill the server.
        const auto machine = [](int i) { return TestClient::Link{QHostAddress(QString("127.0.1.%1").arg(i))}; };
        QList<TestClient *> clients;
        for (int i = 0; i < 8; ++i) {
            clients.append(fx.connectClient(machine(i + 1)));
            QVERIFY(clients.last());
        }
        QCOMPARE(fx.slotTable().slotCount(), 8);

        TestClient ninth;
        QVERIFY(ninth.connectTo(fx.port(), machine(9)));
        QVERIFY(ninth.waitFor(kServerFull));
        QCOMPARE(ninth.received(), kServerFull);
        // Being turned away takes no slot: the count stays 8.
        QCOMPARE(fx.slotTable().slotCount(), 8);
        ninth.close();

        // The server learns of a close only when its event loop runs. Without waiting for this
        // signal, the next client could still meet a full server.
        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        clients.at(2)->close();
        QVERIFY(freed.wait());
        // List index 2 is the third client to connect, and slots count from 1, hence slot 3.
        QCOMPARE(freed.first().first().toInt(), 3);

        // The machine refused a moment ago gets in now, so a refusal for a full server is not held
        // against its address.
        TestClient *next = fx.connectClient(machine(9));
        QVERIFY(next);
        QCOMPARE(fx.slotOf(next), 3);
        QCOMPARE(fx.slotTable().slotCount(), 8);
    }

    void turnAways_data()
    {
        QTest::addColumn<QString>("userLimit");
        QTest::addColumn<bool>("banned");
        QTest::addColumn<QByteArray>("message");
        // A limit of 0 admits nobody, even to an empty server.
        QTest::newRow("limit 0") << "0" << false << kServerFull;
        QTest::newRow("banned while slots are free") << "8" << true << kBanned;
    }
    void turnAways()
    {
        QFETCH(QString, userLimit);
        QFETCH(bool, banned);
        QFETCH(QByteArray, message);
        ServerFixture fx;
        fx.settings.UserLimit = userLimit;
        if (banned)
            fx.core().banList().add("bob", "127.0.0.1");
        QVERIFY(fx.start());

        TestClient client;
        // This client leaves by itself once it is told; the clients in the next test stay.
        client.setClosesWhenTold(true);
        QVERIFY(client.connectTo(fx.port()));
        QVERIFY(client.waitForClose());
        QCOMPARE(client.received(), message);
        QCOMPARE(fx.slotTable().slotCount(), 0);
        // Polled rather than compared once, because the server may notice the end of the
        // connection a little later than the client does.
        QTRY_COMPARE(fx.core().chatServer().pendingTurnAways(), 0);
    }

    void turnedAwayClientsThatStayAreClosedByTheBound()
    {
        ServerLimits limits;
        // A wait of 300 ms keeps the test short while leaving time to see the clients pending.
        limits.turnAwayWaitMs = 300;
        ServerFixture fx(limits);
        fx.settings.UserLimit = "0";
        QVERIFY(fx.start());

        TestClient stayers[3];
        for (TestClient &c : stayers) {
            QVERIFY(c.connectTo(fx.port()));
            QVERIFY(c.waitFor(kServerFull));
        }
        // All three have their message but are still connected, so each counts as pending.
        QCOMPARE(fx.core().chatServer().pendingTurnAways(), 3);
        for (TestClient &c : stayers) {
            QVERIFY(c.waitForClose());
            QCOMPARE(c.received(), kServerFull);
        }
        // Here the server does the closing, so its count is down to 0 once the last client has
        // seen its connection end.
        QCOMPARE(fx.core().chatServer().pendingTurnAways(), 0);
    }

    // One machine opening connection after connection, named or not, must
    // leave the other machines their way in.
    void oneAddressHoldsNoMoreThanItsShareOfTheSlots_data()
    {
        // A perAddress of 0 asks for the automatic share. With a limit of 20 that is the constant;
        // with a limit of 8 it is held down to 8 - 2 = 6, so two slots stay open to other
        // addresses.
        QTest::addColumn<QString>("userLimit");
        QTest::addColumn<int>("perAddress");
        QTest::addColumn<int>("share");
        QTest::newRow("chosen share") << "20" << 3 << 3;
        QTest::newRow("automatic share") << "20" << 0 << ServerPreferences::kAutomaticConnectionsPerAddress;
        QTest::newRow("automatic share keeps two of the shipped limit") << "8" << 0 << 6;
    }
    void oneAddressHoldsNoMoreThanItsShareOfTheSlots()
    {
        QFETCH(QString, userLimit);
        QFETCH(int, perAddress);
        QFETCH(int, share);
        ServerFixture fx;
        fx.settings.UserLimit = userLimit;
        fx.settings.preferences.connectionsPerAddress = perAddress;
        QVERIFY(fx.start());
        const TestClient::Link hostile{QHostAddress("127.0.0.2")};
        // The first connection stays unnamed and the others give a name, as both kinds must count.
        // For a share of 3 that is one unnamed client plus quiet1 and quiet2.
        QVERIFY(fx.connectClient(hostile));
        for (int i = 1; i < share; ++i)
            QVERIFY(fx.connectNamed("quiet" + QByteArray::number(i), hostile));

        // Slots are still free at this point, two of them in the 8 row, so the refusal comes from
        // the share alone, although its message is the one for a full server. The second round is
        // there for the notice, which must not be repeated.
        for (int attempt = 0; attempt < 2; ++attempt) {
            TestClient refused;
            refused.setClosesWhenTold(true);
            QVERIFY(refused.connectTo(fx.port(), hostile));
            QVERIFY(refused.waitForClose());
            QCOMPARE(refused.received(), kServerFull);
        }
        QCOMPARE(fx.slotTable().slotCount(), share);
        // Said once, however often that address tries again.
        const QString notice = QString("*** Turned Away A Connection From 127.0.0.2: One Address May Hold %1 Of The "
                                       "Slots (ConnectionsPerAddress In parlino-server.ini).")
                                   .arg(share);
        QCOMPARE(fx.pane.lines().count(notice), 1);

        // In the 8 row these two fill the server, 6 + 2 = 8, so the slot freed below is then the
        // only one left to take.
        QVERIFY(fx.connectNamed("carol", {QHostAddress("127.0.0.3")}));
        QVERIFY(fx.connectNamed("dave", {QHostAddress("127.0.0.4")}));
        QCOMPARE(fx.slotTable().slotCount(), share + 2);

        // A slot of that address that comes free can be taken from there again.
        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        // Slot 1 is the unnamed first connection from that address, so ending it brings the
        // address one below its share.
        fx.core().chatServer().disconnectClient(1);
        QVERIFY(freed.wait());
        QVERIFY(fx.connectClient(hostile));
    }

    void aConnectionWithoutANameIsClosedAfterTheNameWait_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("closed");
        QTest::newRow("says nothing") << QByteArray() << true;
        // Only a name ends the wait; sending something else does not.
        QTest::newRow("chat without a name") << QByteArray("hello") << true;
        QTest::newRow("names itself") << QByteArray("/nick late") << false;
    }
    void aConnectionWithoutANameIsClosedAfterTheNameWait()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, closed);
        ServerLimits limits;
        limits.nameWaitMs = 300;
        ServerFixture fx(limits);
        QVERIFY(fx.start());
        // alice is there to hear what is announced. She has a name, so the short wait does not
        // close her as well.
        TestClient *alice = fx.connectNamed("alice");
        TestClient *newcomer = fx.connectClient();
        QVERIFY(alice && newcomer);
        // Taken before the newcomer sends anything, so its join or leave is sure to fall after the
        // mark.
        const qsizetype mark = alice->mark();
        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        if (!sent.isEmpty())
            QVERIFY(fx.sendHandled(newcomer, sent));

        // Closed as when its client goes: announced under the name it has.
        const QByteArray left = "\xB6Stat\xB6*** Connecting Has Left Multi Server.";
        if (closed) {
            QVERIFY(newcomer->waitForClose());
            QVERIFY(alice->waitFor(left, mark));
            // Exactly one slot came free, the newcomer's; alice kept hers.
            QCOMPARE(freed.size(), 1);
            return;
        }
        // Named in time: still there well after the wait.
        QVERIFY(alice->waitFor("\xB6Stat\xB6*** late Has Joined Multi Server.", mark));
        // Watches for 900 ms, three times the wait, and expects no close in that time.
        QVERIFY(!newcomer->waitForClose(3 * limits.nameWaitMs));
        QVERIFY(!alice->hasReceived(left, mark));
        QCOMPARE(freed.size(), 0);
    }

    void closingWhileConnectingIsAnnouncedUnderThatName()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *anon = fx.connectClient();
        QVERIFY(alice && anon);
        const qsizetype mark = alice->mark();
        anon->close();
        QVERIFY(alice->waitFor("\xB6Stat\xB6*** Connecting Has Left Multi Server.", mark));
        QCOMPARE(fx.pane.lines().last(), QString("*** Connecting Has Left Multi Server."));
        // alice holds slot 1, so the one just left is slot 2. It stays in the table with its
        // fields set back: hidden, and with the status changed from Connecting to NonOp.
        QCOMPARE(fx.slotTable().at(2).name, QString("Not Connected"));
        QVERIFY(!fx.slotTable().at(2).shown);
        QCOMPARE(fx.slotTable().at(2).status, SlotStatus::NonOp);
    }

    void aResetConnectionIsAnnouncedToo()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(alice && bob);
        const qsizetype mark = alice->mark();
        // A reset reaches the server as a socket error instead of an orderly end. Other users must
        // be told of the leaving either way.
        bob->abort();
        QVERIFY(alice->waitFor("\xB6Stat\xB6*** bob Has Left Multi Server.", mark));
    }

    void stopClosesQuietlyAndStartReusesLowestSlotsFirst()
    {
        ServerFixture fx;
        QSignalSpy stopped(&fx.core().chatServer(), &ChatServer::chatServiceStopped);
        QVERIFY(fx.start());
        TestClient *a = fx.connectNamed("alice");
        TestClient *b = fx.connectNamed("bob");
        TestClient *c = fx.connectClient();
        QVERIFY(a && b && c);
        // bob's join must have reached alice before the mark is taken. If it came later, it would
        // look like something sent during the stop.
        QVERIFY(a->waitFor("\xB6Stat\xB6*** bob Has Joined Multi Server."));
        const qsizetype mark = a->mark();
        const qsizetype paneMark = fx.pane.lineCount();

        fx.core().chatServer().stop();
        // The signal has already come when stop() returns, so no waiting is needed.
        QCOMPARE(stopped.size(), 1);
        QVERIFY(a->waitForClose() && b->waitForClose() && c->waitForClose());
        // Nothing at all reaches alice, neither the leaving of the others nor a farewell; only the
        // pane gets a line.
        QCOMPARE(a->receivedSince(mark), QByteArray());
        QCOMPARE(fx.pane.linesSince(paneMark), QStringList{"*** Multi Server Shut Down."});
        QVERIFY(fx.core().panel().isShown(Picture::StartPic));
        QVERIFY(!fx.core().panel().isShown(Picture::StopPic));
        // Stopping empties the three slots but does not remove them from the table.
        QCOMPARE(fx.slotTable().slotCount(), 3);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(fx.slotTable().at(i).name, QString("Not Connected"));
            QVERIFY(!fx.slotTable().at(i).shown);
            QCOMPARE(fx.slotTable().at(i).nameColour, BgrColour::Grey);
        }

        QVERIFY(fx.start());
        TestClient *first = fx.connectClient();
        TestClient *second = fx.connectClient();
        QVERIFY(first && second);
        // All three slots are free, and they are handed out from the lowest number up. The count
        // stays 3 because old slots are used before a new one is opened.
        QCOMPARE(fx.slotOf(first), 1);
        QCOMPARE(fx.slotOf(second), 2);
        QCOMPARE(fx.slotTable().slotCount(), 3);
    }

    void portThatCannotBeListenedOnLeavesTheServerStopped_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("line");
        QTest::newRow("not a number") << "abc"
                                      << "*** Cannot Start The Server: Port \"abc\" Is Not A Number. "
                                         "Choose A Port From 1024 To 65535 In The Options.";
        QTest::newRow("empty") << ""
                               << "*** Cannot Start The Server: Port \"\" Is Not A Number. "
                                  "Choose A Port From 1024 To 65535 In The Options.";
        QTest::newRow("above 65535") << "70000"
                                     << "*** Cannot Start The Server: Port 70000 Is Outside 1 To 65535. "
                                        "Choose A Port From 1024 To 65535 In The Options.";
        // As a setting, 0 is refused, although overrideListenPort(0) accepts it as a request for
        // any free port.
        QTest::newRow("zero") << "0"
                              << "*** Cannot Start The Server: Port 0 Is Outside 1 To 65535. "
                                 "Choose A Port From 1024 To 65535 In The Options.";
        QTest::newRow("in use") << "in use"
                                << "*** Cannot Start The Server: Port %1 Is Already In Use By Another Program. "
                                   "Choose Another Port In The Options.";
    }
    void portThatCannotBeListenedOnLeavesTheServerStopped()
    {
        QFETCH(QString, port);
        QFETCH(QString, line);
        // Declared outside the branch, so in the "in use" row it holds its port until the test
        // ends.
        QTcpServer occupant;
        // The row's text is only a marker, since a taken port is not known beforehand. The system
        // picks one for the occupant, and that number replaces both the setting and the %1 in the
        // expected line.
        if (port == "in use") {
            QVERIFY(occupant.listen(QHostAddress::Any, 0));
            port = QString::number(occupant.serverPort());
            line = line.arg(port);
        }
        ServerFixture fx;
        // With no override, the port comes from the PortNumber setting, which is what the rows
        // vary.
        fx.core().chatServer().overrideListenPort(std::nullopt);
        fx.settings.PortNumber = port;
        QSignalSpy started(&fx.core().chatServer(), &ChatServer::chatServiceStarted);

        QVERIFY(!fx.start());
        QCOMPARE(fx.pane.lines(), QStringList{line});
        QVERIFY(!fx.core().chatServer().isListening());
        QVERIFY(fx.core().panel().isShown(Picture::StartPic));
        QVERIFY(!fx.core().panel().isShown(Picture::StopPic));
        QCOMPARE(started.size(), 0);

        // The menu's Start/Stop still starts, since Start is what is shown.
        fx.core().chatServer().overrideListenPort(0);
        fx.core().startOrStop();
        QVERIFY(fx.core().chatServer().isListening());
    }

    void reservedPortLineSaysWhatToDo()
    {
        // Binding below 1024 needs privileges this test may well have, so
        // the line is checked on its own.
        QCOMPARE(ChatServer::listenFailureLine("80", QAbstractSocket::SocketAccessError, "denied"),
                 QString("*** Cannot Start The Server: Port 80 Needs Administrator Rights (Ports Below 1024 Are "
                         "Reserved). Choose A Port Above 1023 In The Options."));
    }

    void userLimitIsReadAtStart_data()
    {
        QTest::addColumn<QString>("userLimit");
        QTest::addColumn<int>("inForce");
        QTest::addColumn<QStringList>("lines");
        const QString started = "*** Multi Server Started.";
        // Spaces around the number are ignored.
        QTest::newRow("a number") << " 12 " << 12 << QStringList{started};
        // Text that is no number counts as 0, so a mistyped limit shuts users out instead of
        // letting any number in. The server starts all the same.
        QTest::newRow("not a number") << "ten" << 0
                                      << QStringList{started, "*** User Limit \"ten\" Is Not A Number: No Users Will "
                                                              "Be Admitted. Set A Limit From 0 To 999 In The Options."};
        QTest::newRow("above 999") << "1500" << 999
                                   << QStringList{
                                          started,
                                          "*** User Limit 1500 Is Above 999: At Most 999 Users Will Be Admitted."};
        // This value does not fit a 64-bit integer. It must still be told as too large, not as
        // text that is no number, and the line repeats it digit for digit.
        QTest::newRow("far above 999") << "99999999999999999999999" << 999
                                       << QStringList{started, "*** User Limit 99999999999999999999999 Is Above 999: "
                                                               "At Most 999 Users Will Be Admitted."};
    }
    void userLimitIsReadAtStart()
    {
        QFETCH(QString, userLimit);
        QFETCH(int, inForce);
        QFETCH(QStringList, lines);
        ServerFixture fx;
        fx.settings.UserLimit = userLimit;
        QVERIFY(fx.start());
        // The limit in force is the corrected number; the setting's own text appears only in the
        // warning, which follows the line about the start.
        QCOMPARE(fx.core().chatServer().activeUserLimit(), inForce);
        QCOMPARE(fx.pane.lines(), lines);
    }
};

QTEST_GUILESS_MAIN(AdmissionTest)
#include "tst_server_admission.moc"
