/*
 * Plays a room of clients against a server and compares what they receive, byte for byte, along
 * with the lines in the server window and the sound player's commands. makeRoom() starts the
 * server, so settings must be changed before it runs, and it fills in a mark per client, taken
 * once the greetings are through. After the action under test, settle() gives what came after the
 * mark, and an empty result shows that a client was left alone. The marks stay put, so a second
 * comparison covers both steps together.
 */
#include "tests/support/serverfixture.h"

#include <QTest>

namespace {

// With a target name straight behind it this is a client's request; on its own it is the call that
// reaches the woken client.
const QByteArray kWakeUp = "\xE4\xE4WAK3\xE4\xE4";
const QByteArray kStat = "\xB6Stat\xB6";

} // namespace

// Wake-up calls and file-send requests between clients, and the server
// operator's own wake-up calls and private messages.
class RelayTest : public QObject
{
    Q_OBJECT

    struct Room
    {
        TestClient *alice = nullptr;
        TestClient *bob = nullptr;
        TestClient *carol = nullptr;
        qsizetype aliceMark = 0, bobMark = 0, carolMark = 0;
    };

    // Reports failure by its result, since QVERIFY leaves a function with a bare return and so
    // cannot be used in one that returns bool.
    static bool makeRoom(ServerFixture &fx, Room &room)
    {
        if (!fx.start())
            return false;
        room.alice = fx.connectNamed("alice");
        room.bob = fx.connectNamed("Bob");
        room.carol = fx.connectNamed("carol");
        if (!room.alice || !room.bob || !room.carol)
            return false;
        // Settling waits until all three are in, because those already there are also told about
        // users who join after them.
        for (TestClient *c : {room.alice, room.bob, room.carol})
            fx.settle(c, 0);
        room.aliceMark = room.alice->mark();
        room.bobMark = room.bob->mark();
        room.carolMark = room.carol->mark();
        return true;
    }

private Q_SLOTS:
    void wakeUp_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("soundOn");
        QTest::addColumn<QByteArray>("toBob");
        QTest::addColumn<QByteArray>("toCarol");
        QTest::addColumn<QStringList>("pane");
        QTest::addColumn<QStringList>("player");

        const QStringList played{"Close", "File:/sounds/bell.wav", "Open", "Prev", "Play"};
        const QStringList received{"*** Received Wakeup Call."};
        QTest::newRow("server, sound on")
            << QByteArray("SERVER") << "1" << QByteArray() << QByteArray() << received << played;
        // Turning the sound off silences the player, but the call is still written in the window.
        QTest::newRow("server, sound off")
            << QByteArray("Server") << "0" << QByteArray() << QByteArray() << received << QStringList{};
        // ALL means the other clients: wakeUp() expects nothing for alice, who asked, and neither
        // a line nor a sound at the server.
        QTest::newRow("all") << QByteArray("ALL") << "1" << kWakeUp << kWakeUp << QStringList{} << QStringList{};
        QTest::newRow("one user in other case")
            << QByteArray("bob") << "1" << kWakeUp << QByteArray() << QStringList{} << QStringList{};
        QTest::newRow("nobody") << QByteArray("nobody") << "1" << QByteArray() << QByteArray() << QStringList{}
                                << QStringList{};
        QTest::newRow("no target") << QByteArray() << "1" << QByteArray() << QByteArray() << QStringList{}
                                   << QStringList{};
    }
    void wakeUp()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, soundOn);
        QFETCH(QByteArray, toBob);
        QFETCH(QByteArray, toCarol);
        QFETCH(QStringList, pane);
        QFETCH(QStringList, player);
        ServerFixture fx;
        fx.settings.SoundOn = soundOn;
        fx.settings.WakeUpSoundFile = "/sounds/bell.wav";
        Room room;
        QVERIFY(makeRoom(fx, room));
        const qsizetype paneMark = fx.pane.lineCount();

        QVERIFY(fx.sendHandled(room.alice, kWakeUp + target));
        QCOMPARE(fx.settle(room.bob, room.bobMark), toBob);
        QCOMPARE(fx.settle(room.carol, room.carolMark), toCarol);
        QCOMPARE(fx.settle(room.alice, room.aliceMark), QByteArray());
        QCOMPARE(fx.pane.linesSince(paneMark), pane);
        QCOMPARE(fx.player.commands, player);
    }

    void fileRequestReachesTheUserWithTheAskersAddress()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room));
        const qsizetype paneMark = fx.pane.lineCount();
        // The literals are split because a hex escape takes in all hex digits that follow it:
        // \xA5F would be read as one number, not as the byte A5 followed by the letter F.
        QVERIFY(fx.sendHandled(room.alice, "\xA5"
                                           "FileSendReq\xA5"
                                           "BOB"));
        QCOMPARE(fx.settle(room.bob, room.bobMark), QByteArray("\xB6"
                                                               "File\xB6"
                                                               "127.0.0.1"));
        QCOMPARE(fx.settle(room.alice, room.aliceMark), QByteArray());
        QCOMPARE(fx.settle(room.carol, room.carolMark), QByteArray());
        // The line carries Bob's own spelling of the name, not the BOB that alice asked for.
        QCOMPARE(fx.pane.linesSince(paneMark), QStringList{"*** File Send From alice to Bob."});
    }

    void fileRequestForNobodyIsAnsweredInLowerCase()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room));
        QVERIFY(fx.sendHandled(room.alice, "\xA5"
                                           "FileSendReq\xA5"
                                           "NoBody\xC4"));
        // Lower-casing reaches beyond ASCII: byte C4, a capital A umlaut in Latin-1, comes back as
        // E4, the small one.
        QCOMPARE(fx.settle(room.alice, room.aliceMark),
                 QByteArray("\xB6NUFF\xB6*** User nobody\xE4 Does Not Exist, File Send Canceled."));
        QCOMPARE(fx.settle(room.bob, room.bobMark), QByteArray());
    }

    void operatorBeep()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        // makeRoom() is not used in this test because the first check needs a running server with
        // nobody on it.
        QVERIFY(!fx.core().controls().checkUsersToBeep());
        QCOMPARE(fx.pane.lines().last(), QString("*** No Users To Beep"));
        QCOMPARE(fx.pane.styledLines().last().colour, BgrColour::Grey);
        QVERIFY(fx.pane.styledLines().last().bold);

        Room room;
        room.alice = fx.connectNamed("alice");
        room.bob = fx.connectNamed("Bob");
        QVERIFY(room.alice && room.bob);
        fx.settle(room.alice, 0);
        fx.settle(room.bob, 0);
        const qsizetype aliceMark = room.alice->mark();
        const qsizetype bobMark = room.bob->mark();
        QVERIFY(fx.core().controls().checkUsersToBeep());

        fx.core().controls().sendWakey("All");
        QCOMPARE(fx.pane.lines().last(), QString("*** Sent Wake Up Call"));
        QCOMPARE(fx.settle(room.alice, aliceMark), kWakeUp);
        QCOMPARE(fx.settle(room.bob, bobMark), kWakeUp);

        // A cancelled dialog leaves the target empty: nobody is woken.
        fx.core().controls().sendWakey("");
        fx.core().controls().sendWakey("bob");
        QCOMPARE(fx.settle(room.alice, aliceMark), kWakeUp);
        // Two calls since the mark, one from All and one from bob. A third would mean that the
        // cancelled dialog had woken him.
        QCOMPARE(fx.settle(room.bob, bobMark), kWakeUp + kWakeUp);
    }

    void operatorPrivateMessage()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room));
        QVERIFY(fx.core().controls().sendPrivateMessage("BOB", "hi there"));
        // The window keeps the name as the operator typed it, BOB, though the message is delivered
        // to Bob.
        QCOMPARE(fx.pane.styledLines().last().text, QString("Msg To BOB: hi there"));
        QCOMPARE(fx.pane.styledLines().last().colour, BgrColour::Red);
        QCOMPARE(fx.settle(room.bob, room.bobMark), QByteArray("\xB6NMsg\xB6Msg From Server : hi there"));

        QVERIFY(!fx.core().controls().sendPrivateMessage("nobody", "hi"));
        QCOMPARE(fx.pane.styledLines().last().text, QString("User nobody Does Not Exist."));
        QCOMPARE(fx.pane.styledLines().last().colour, BgrColour::Grey);
        QCOMPARE(fx.settle(room.alice, room.aliceMark), QByteArray());
        QCOMPARE(fx.settle(room.carol, room.carolMark), QByteArray());
        // Same mark and same bytes as before: the failed message to nobody added nothing for Bob.
        QCOMPARE(fx.settle(room.bob, room.bobMark), QByteArray("\xB6NMsg\xB6Msg From Server : hi there"));
    }
};

QTEST_GUILESS_MAIN(RelayTest)
#include "tst_server_relay.moc"
