/*
 * Tests who may become operator, what kicks and bans do to the target, the kicker and the rest of
 * the room, and how the panel's buttons and the ban list follow. Most tests build a room of three
 * named clients with makeRoom(), take marks, act through a chat command or a panel control, and
 * compare what each side received, the operator's pane and the slot table. A kick waits for its
 * target to close, up to ServerLimits::kickWaitMs, and several tests act during that wait. The
 * last two work on a BanList alone, without a server.
 */
#include "server/core/banlist.h"
#include "tests/support/serverfixture.h"

#include <QSignalSpy>
#include <QTest>

using Picture = PanelState::Picture;

namespace {

// Starts the status lines the server sends; the text follows directly, so expected answers are
// built by joining.
const QByteArray kStat = "\xB6Stat\xB6";
// A password of the server's own: with the shipped one operators stay off.
const QByteArray kPassword = "Sesame-42";

} // namespace

// Operator status, kicks and bans, the operator's panel buttons, and the ban
// list behind the "Banned Users" dialog.
class OperatorsTest : public QObject
{
    Q_OBJECT

    // alice (operator when `aliceIsOp`), bob and carol, all named and
    // settled.
    struct Room
    {
        // The room never deletes its clients. A pointer is null until its client has connected,
        // which makeRoom() checks before using it.
        TestClient *alice = nullptr;
        TestClient *bob = nullptr;
        TestClient *carol = nullptr;
    };

    // Reports failure through its result, because QVERIFY() returns without a value and cannot be
    // used in a function that returns bool. Callers must wrap the call in QVERIFY(), or they go on
    // with null clients.
    static bool makeRoom(ServerFixture &fx, Room &room, bool aliceIsOp)
    {
        // Overwrites these two settings on every call, so a test that wants other values for them
        // must set them after makeRoom().
        fx.settings.OperatorsEnabled = "1";
        fx.settings.OperatorPassword = QString::fromLatin1(kPassword);
        if (!fx.start())
            return false;
        room.alice = fx.connectNamed("alice");
        room.bob = fx.connectNamed("bob");
        room.carol = fx.connectNamed("carol");
        if (!room.alice || !room.bob || !room.carol)
            return false;
        // Kicked clients close at once by default, which keeps most tests quick. Tests of the
        // waiting time turn this off again for bob.
        room.bob->setClosesWhenTold(true);
        room.carol->setClosesWhenTold(true);
        // alice becomes operator by the same command a user would type, so her status, colour and
        // announcement are the real ones.
        if (aliceIsOp && !fx.sendHandled(room.alice, "/op " + kPassword))
            return false;
        // Clears away the joins and the operator announcement, so that marks taken by the caller
        // start from silence.
        for (TestClient *c : {room.alice, room.bob, room.carol})
            fx.settle(c, 0);
        return true;
    }

private Q_SLOTS:
    void opNeedsTheExactPassword_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("toSender");
        QTest::addColumn<QByteArray>("toOthers");
        QTest::addColumn<QStringList>("pane");
        QTest::addColumn<bool>("isOp");
        // The capitals show that the command word is matched in any case, while the next rows show
        // that the password is not.
        QTest::newRow("right password") << "/OP " + kPassword << QByteArray("\xB6Op4U\xB6")
                                        << kStat + "*** bob Has Been Given Operator Status."
                                        << QStringList{"*** bob Has Been Given Operator Status."} << true;
        // A failed attempt is reported to the sender and in the pane only; the empty column checks
        // that the room hears nothing.
        QTest::newRow("password in other case")
            << "/op " + kPassword.toLower() << kStat + "*** Wrong Password For Operator Status." << QByteArray()
            << QStringList{"*** User bob Submitted Incorrect Operator Password."} << false;
        // The space counts as part of the password: it is not trimmed away before comparing.
        QTest::newRow("password with a trailing space")
            << "/op " + kPassword + " " << kStat + "*** Wrong Password For Operator Status." << QByteArray()
            << QStringList{"*** User bob Submitted Incorrect Operator Password."} << false;
    }
    void opNeedsTheExactPassword()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, toSender);
        QFETCH(QByteArray, toOthers);
        QFETCH(QStringList, pane);
        QFETCH(bool, isOp);
        ServerFixture fx;
        // Any colour but white would do: the name's colour must tell a new operator from a refused
        // user, who stays white.
        fx.settings.OperatorColor = "65280";
        Room room;
        QVERIFY(makeRoom(fx, room, false));
        const qsizetype bobMark = room.bob->mark();
        const qsizetype aliceMark = room.alice->mark();
        // Taken after the room is built, since joining may have written to the pane as well.
        const qsizetype paneMark = fx.pane.lineCount();

        QVERIFY(fx.sendHandled(room.bob, message));
        QCOMPARE(fx.settle(room.bob, bobMark), toSender);
        QCOMPARE(fx.settle(room.alice, aliceMark), toOthers);
        QCOMPARE(fx.pane.linesSince(paneMark), pane);
        const ClientSlot &slot = fx.slotTable().at(fx.slotOf(room.bob));
        QCOMPARE(slot.status, isOp ? SlotStatus::Op : SlotStatus::NonOp);
        QCOMPARE(slot.nameColour, isOp ? Bgr(65280) : BgrColour::White);
    }

    void kickComparesExactlyBanInAnyCase_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("toOthers"); // after bob's leave line; empty: bob stays
        QTest::addColumn<QByteArray>("toSender");
        // The answer repeats the name as it was typed, which here differs from bob's only in its
        // capitals.
        QTest::newRow("kick in other capitals finds nobody")
            << QByteArray("/kick BOB") << QByteArray() << kStat + "*** User BOB Does Not Exist.";
        // The two spaces in the expected answer are right: the empty name stands between them.
        QTest::newRow("kick with an empty name finds nobody")
            << QByteArray("/kick ") << QByteArray() << kStat + "*** User  Does Not Exist.";
        QTest::newRow("kick") << QByteArray("/KICK bob") << kStat + "*** bob Has Been Kicked By alice"
                              << kStat + "*** bob Has Been Kicked By alice";
        // Unlike the kick above, the ban finds bob, and the announcement spells his name as he
        // does, not as it was typed.
        QTest::newRow("ban in other capitals")
            << QByteArray("/ban BOB") << kStat + "*** bob Has Been Kicked/Banned By alice"
            << kStat + "*** bob Has Been Kicked/Banned By alice";
    }
    void kickComparesExactlyBanInAnyCase()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, toOthers);
        QFETCH(QByteArray, toSender);
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room, true));
        const qsizetype aliceMark = room.alice->mark();
        const qsizetype carolMark = room.carol->mark();
        const qsizetype bobMark = room.bob->mark();

        QVERIFY(fx.sendHandled(room.alice, command));
        // An empty column marks the rows in which nobody is hit. They must return here, as waiting
        // for bob to close would fail.
        if (toOthers.isEmpty()) {
            QCOMPARE(fx.settle(room.alice, aliceMark), toSender);
            QCOMPARE(fx.settle(room.bob, bobMark), QByteArray());
            QVERIFY(room.bob->isConnected());
            return;
        }
        QVERIFY(room.bob->waitForClose());
        // The literal is split after \xB6 because a hex escape takes in every hex digit that
        // follows: "\xB6BanD" would be read as the escape \xB6Ba. "Kick" begins with no hex digit
        // and needs no split.
        QVERIFY(room.bob->receivedSince(bobMark).startsWith(command.startsWith("/ban") ? "\xB6"
                                                                                         "BanD\xB6"
                                                                                       : "\xB6Kick\xB6"));
        // The others hear of the leave first, then of the kick.
        const QByteArray left = kStat + "*** bob Has Left Multi Server.";
        QCOMPARE(fx.settle(room.carol, carolMark), left + toOthers);
        QCOMPARE(fx.settle(room.alice, aliceMark), left + toSender);
        // The test for "/ban" is case-sensitive, unlike the server's own matching. A row with
        // "/BAN" would be checked as a kick here.
        QCOMPARE(fx.core().banList().listing(),
                 command.startsWith("/ban") ? QStringList{"1) bob - 127.0.0.1"} : QStringList{});
    }

    void bannedAddressIsTurnedAwayUntilLifted()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room, true));
        QVERIFY(fx.sendHandled(room.alice, "/ban carol"));
        QVERIFY(room.carol->waitForClose());

        // This client never takes a name and shares only the loopback address with carol, so being
        // turned away shows that the address is what counts.
        TestClient again;
        again.setClosesWhenTold(true);
        QVERIFY(again.connectTo(fx.port()));
        QVERIFY(again.waitForClose());
        // Compares all that was received: the refusal comes alone, without a welcome before it.
        QCOMPARE(again.received(), QByteArray("\xB6SBan\xB6"));

        BanList &bans = fx.core().banList();
        QCOMPARE(bans.listing(), QStringList{"1) carol - 127.0.0.1"});
        // An entry is lifted by its line as listed, number included, so the text must come from
        // listing() and not be put together from a name.
        bans.liftListed(bans.listing().first());
        QCOMPARE(bans.listing(), QStringList{});
        // The same address gets in again, so the lifted entry no longer counts.
        QVERIFY(fx.connectClient());
    }

    void banByANonOperatorChangesNothingForTheTarget()
    {
        // A non-operator's attempt changes nothing for the target.
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room, false));
        const qsizetype bobMark = room.bob->mark();
        QVERIFY(fx.sendHandled(room.carol, "/ban bob"));
        QCOMPARE(fx.settle(room.bob, bobMark), QByteArray());
        QVERIFY(fx.core().banList().listing().isEmpty());
    }

    void kickedClientThatNeverClosesIsEndedByTheBound()
    {
        ServerLimits limits;
        // Short, because the test has to sit this wait out in full.
        limits.kickWaitMs = 300;
        ServerFixture fx(limits);
        Room room;
        QVERIFY(makeRoom(fx, room, true));
        // Must come after makeRoom(), which sets it to true.
        room.bob->setClosesWhenTold(false);
        const qsizetype carolMark = room.carol->mark();
        const qsizetype aliceMark = room.alice->mark();
        QVERIFY(fx.sendHandled(room.alice, "/kick bob"));
        QVERIFY(room.bob->waitFor("\xB6Kick\xB6"));
        // The command counts as handled although its work is not finished: the rest of it is
        // suspended until bob closes or the wait ends.
        QCOMPARE(fx.core().dispatcher().suspendedCount(), 1);

        // Other dispatches go on while the kick waits.
        QVERIFY(fx.sendHandled(room.carol, "meanwhile"));
        QVERIFY(room.alice->waitFor("\xB6Text\xB6<carol> meanwhile", aliceMark));

        QVERIFY(room.bob->waitForClose());
        // Tells an end made by the server from one made by the client, which was told not to
        // close.
        QVERIFY(room.bob->wasClosedByPeer());
        // The order proves the timing: carol's line was handled during the wait, and the kick is
        // announced only after bob's leave.
        QCOMPARE(fx.settle(room.carol, carolMark), "\xB6YTxt\xB6<carol> meanwhile" + kStat
                                                       + "*** bob Has Left Multi Server." + kStat
                                                       + "*** bob Has Been Kicked By alice");
        // A dispatch still counted here would be one that never resumed.
        QCOMPARE(fx.core().dispatcher().suspendedCount(), 0);
    }

    // A client that ignores its kick must not go on reading the room, or
    // speaking to it, until the server closes him.
    void aKickedOrBannedUserGetsNothingMoreAndReachesNobody_data()
    {
        QTest::addColumn<QByteArray>("command");
        // The last thing bob may receive; the test compares everything after his mark with it.
        QTest::addColumn<QByteArray>("lastMessage");
        QTest::addColumn<QByteArray>("announced");
        QTest::newRow("kick") << QByteArray("/kick bob") << QByteArray("\xB6Kick\xB6")
                              << QByteArray("*** bob Has Been Kicked By alice");
        QTest::newRow("ban") << QByteArray("/ban bob")
                             << QByteArray("\xB6"
                                           "BanD\xB6")
                             << QByteArray("*** bob Has Been Kicked/Banned By alice");
    }
    void aKickedOrBannedUserGetsNothingMoreAndReachesNobody()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, lastMessage);
        QFETCH(QByteArray, announced);
        ServerLimits limits;
        // Long enough for both lines below to be sent while bob is still connected. If the wait
        // ended first, the test would prove nothing about it.
        limits.kickWaitMs = 1500;
        ServerFixture fx(limits);
        Room room;
        QVERIFY(makeRoom(fx, room, true));
        room.bob->setClosesWhenTold(false);
        const qsizetype bobMark = room.bob->mark();
        const qsizetype carolMark = room.carol->mark();
        QVERIFY(fx.sendHandled(room.alice, command));
        QVERIFY(room.bob->waitFor(lastMessage, bobMark));

        // Sent without waiting for it to be handled. That it reached nobody shows in carol's
        // comparison below, where it is missing.
        room.bob->send("still here");
        QVERIFY(fx.sendHandled(room.carol, "meanwhile"));
        QVERIFY(room.bob->waitForClose());
        // Nothing follows the last message, so carol's "meanwhile" was kept from bob although his
        // connection was still open.
        QCOMPARE(room.bob->receivedSince(bobMark), lastMessage);
        QCOMPARE(fx.settle(room.carol, carolMark),
                 "\xB6YTxt\xB6<carol> meanwhile" + kStat + "*** bob Has Left Multi Server." + kStat + announced);
    }

    void kickerWhoLeavesDuringTheWaitGetsNoReplyInHisSlotsNextUser()
    {
        ServerLimits limits;
        limits.kickWaitMs = 300;
        ServerFixture fx(limits);
        Room room;
        QVERIFY(makeRoom(fx, room, true));
        room.bob->setClosesWhenTold(false);
        // Noted while alice is connected, to compare with the newcomer's slot after she has gone.
        const int aliceSlot = fx.slotOf(room.alice);
        QVERIFY(fx.sendHandled(room.alice, "/kick bob"));
        QVERIFY(room.bob->waitFor("\xB6Kick\xB6"));
        // The spy must exist before the close, or the signal could be missed.
        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        room.alice->close();
        QVERIFY(freed.wait());
        // The newcomer has to be in, with his mark taken, before bob's 300 ms run out; otherwise
        // the lines expected below would come too early.
        TestClient *newcomer = fx.connectClient();
        QVERIFY(newcomer);
        // Without the same slot the test would pass for the wrong reason: a late reply is only
        // misdirected if it finds a new user where the kicker was.
        QCOMPARE(fx.slotOf(newcomer), aliceSlot);
        const qsizetype mark = newcomer->mark();
        QVERIFY(room.bob->waitForClose());
        // A newcomer is one of the others: he hears of the kick, but is not
        // answered as the kicker (and not told to change his name).
        QCOMPARE(fx.settle(newcomer, mark),
                 kStat + "*** bob Has Left Multi Server." + kStat + "*** bob Has Been Kicked By alice");
    }

    void panelButtonsActOnTheSelectedUser()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room, false));
        ServerCore &core = fx.core();
        const int bob = fx.slotOf(room.bob);
        const qsizetype bobMark = room.bob->mark();
        const qsizetype carolMark = room.carol->mark();

        // The controls take no user as argument; they act on the slot selected in the panel.
        core.panel().selectSlot(bob);
        QVERIFY(core.panel().isShown(Picture::OpPic));
        core.controls().opSelected();
        QVERIFY(!core.panel().isShown(Picture::OpPic));
        QVERIFY(core.panel().isShown(Picture::DeopPic));
        QCOMPARE(fx.settle(room.bob, bobMark), QByteArray("\xB6Op4U\xB6"));
        QCOMPARE(fx.slotTable().at(bob).status, SlotStatus::Op);

        // Taken after the Op click, so that the pane comparison below holds the Deop line alone.
        const qsizetype paneMark = fx.pane.lineCount();
        core.controls().deopSelected();
        QVERIFY(core.panel().isShown(Picture::OpPic));
        QVERIFY(!core.panel().isShown(Picture::DeopPic));
        QCOMPARE(fx.slotTable().at(bob).status, SlotStatus::NonOp);
        QCOMPARE(fx.slotTable().at(bob).nameColour, BgrColour::White);
        // bobMark is older than both clicks, so the earlier Op message is compared again along
        // with the new one.
        QCOMPARE(fx.settle(room.bob, bobMark), QByteArray("\xB6Op4U\xB6\xB6"
                                                          "DeOp\xB6"));
        QCOMPARE(fx.settle(room.carol, carolMark),
                 kStat + "*** bob Has Been Given Operator Status." + kStat + "*** bob Has Lost Operator Status.");
        QCOMPARE(fx.pane.linesSince(paneMark), QStringList{"*** bob Has Lost Operator Status."});

        // Selecting an operator's name shows Deop; a connecting one changes nothing.
        core.panel().selectSlot(fx.slotOf(room.alice));
        // alice was never made operator in this room, so the Op picture returns.
        QVERIFY(core.panel().isShown(Picture::OpPic));
        // Only the colour of her name is changed, not her status. That Deop shows next means the
        // panel goes by the colour.
        fx.slotTable().setNameColour(fx.slotOf(room.alice), fx.settings.colour(ServerSettings::Colour::Operator));
        core.panel().selectSlot(fx.slotOf(room.alice));
        QVERIFY(core.panel().isShown(Picture::DeopPic));
        // A client without a name is still connecting; selecting him leaves the picture from the
        // selection before.
        TestClient *anon = fx.connectClient();
        QVERIFY(anon);
        core.panel().selectSlot(fx.slotOf(anon));
        QVERIFY(core.panel().isShown(Picture::DeopPic));

        core.panel().selectSlot(bob);
        core.controls().kickSelected();
        QVERIFY(room.bob->waitForClose());
        QVERIFY(room.carol->waitFor(kStat + "*** bob Has Been Kicked By Server", carolMark));
        // The selection stays on the freed slot, and the buttons do nothing there.
        QCOMPARE(core.panel().selectedSlot(), bob);
        const qsizetype beforeBan = fx.pane.lineCount();
        core.controls().banSelected();
        core.controls().kickSelected();
        // With nobody in the slot, neither button may write a line to the pane.
        QCOMPARE(fx.pane.lineCount(), beforeBan);

        core.panel().selectSlot(fx.slotOf(room.carol));
        core.controls().banSelected();
        QVERIFY(room.carol->waitForClose());
        // Number 1 also shows that the ban click on bob's freed slot added no entry. The list is
        // polled, since it need not be filled the moment carol closes.
        QTRY_COMPARE(core.banList().listing(), QStringList{"1) carol - 127.0.0.1"});
    }

    void opButtonWithOperatorsOffOnlySaysSo()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room, false));
        // Must follow makeRoom(), which switches operators on. The change takes effect at the next
        // click, without a restart.
        fx.settings.OperatorsEnabled = "0";
        const qsizetype bobMark = room.bob->mark();
        const qsizetype paneMark = fx.pane.lineCount();
        fx.core().panel().selectSlot(fx.slotOf(room.bob));
        fx.core().controls().opSelected();
        QCOMPARE(fx.pane.linesSince(paneMark), QStringList{"*** Operator Status Not Available"});
        QVERIFY(fx.core().panel().isShown(Picture::OpPic));
        QCOMPARE(fx.settle(room.bob, bobMark), QByteArray());
        QCOMPARE(fx.slotTable().at(fx.slotOf(room.bob)).status, SlotStatus::NonOp);
    }

    void deopOfAClientWithoutANameLeavesHimWithout()
    {
        // Deop still shows after an operator's name was selected; clicked on
        // a client that never took a name it must not make him a user.
        ServerFixture fx;
        Room room;
        // alice must be a real operator here, so that selecting her brings up the Deop picture.
        QVERIFY(makeRoom(fx, room, true));
        ServerCore &core = fx.core();
        core.panel().selectSlot(fx.slotOf(room.alice));
        TestClient *anon = fx.connectClient();
        QVERIFY(anon);
        const int slot = fx.slotOf(anon);
        core.panel().selectSlot(slot);
        // The precondition of the test: the button is on show although the selected client is no
        // operator.
        QVERIFY(core.panel().isShown(Picture::DeopPic));
        const qsizetype anonMark = anon->mark();
        const qsizetype bobMark = room.bob->mark();
        const qsizetype paneMark = fx.pane.lineCount();

        core.controls().deopSelected();
        // Both status and name must stay as they were. Going to NonOp, as a deop does for a named
        // user, would let him into the room without a name.
        QCOMPARE(fx.slotTable().at(slot).status, SlotStatus::Connecting);
        QCOMPARE(fx.slotTable().at(slot).name, QString("Connecting"));
        QCOMPARE(fx.pane.linesSince(paneMark), QStringList());

        // Still bound to take a name before anything else.
        QVERIFY(fx.sendHandled(anon, "hello"));
        QCOMPARE(fx.settle(anon, anonMark), kStat + "*** Not Connected - Change Name");
        // bob hears neither of a lost status nor of the nameless client's "hello".
        QCOMPARE(fx.settle(room.bob, bobMark), QByteArray());
    }

    void closeOfTheSelectedUserShowsOp()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room, true));
        const int alice = fx.slotOf(room.alice);
        fx.core().panel().selectSlot(alice);
        QVERIFY(fx.core().panel().isShown(Picture::DeopPic));
        room.alice->close();
        // The server learns of the close only when its event loop runs, so the picture is polled.
        QTRY_VERIFY(fx.core().panel().isShown(Picture::OpPic));
        QVERIFY(!fx.core().panel().isShown(Picture::DeopPic));
        // The freed slot must not keep operator status, or its next user could inherit it.
        QCOMPARE(fx.slotTable().at(alice).status, SlotStatus::NonOp);
    }

    void recolourFollowsTheStatus()
    {
        ServerFixture fx;
        Room room;
        QVERIFY(makeRoom(fx, room, true));
        TestClient *anon = fx.connectClient();
        QVERIFY(anon);
        // Three different values, so that a colour taken from the wrong setting shows up in the
        // comparison.
        fx.settings.OperatorColor = "1";
        fx.settings.NormalUserColor = "2";
        fx.settings.ConnectingUserColor = "3";
        // Users already connected get the new colours through this call, each according to his
        // status.
        fx.core().controls().recolourUsers();
        QCOMPARE(fx.slotTable().at(fx.slotOf(room.alice)).nameColour, Bgr(1));
        QCOMPARE(fx.slotTable().at(fx.slotOf(room.bob)).nameColour, Bgr(2));
        QCOMPARE(fx.slotTable().at(fx.slotOf(anon)).nameColour, Bgr(3));
        // New operators take the new colour too.
        QVERIFY(fx.sendHandled(room.bob, "/op " + kPassword));
        // bob moves from colour 2 to colour 1 with his new status, without another call of
        // recolourUsers().
        QCOMPARE(fx.slotTable().at(fx.slotOf(room.bob)).nameColour, Bgr(1));
    }

    void banListReusesLiftedEntries()
    {
        BanList bans;
        // add() returns the entry's number as shown in the listing, counted from 1.
        QCOMPARE(bans.add("ann", "127.0.0.1"), 1);
        QCOMPARE(bans.add("ben", "127.0.0.2"), 2);
        bans.liftListed("1) ann - 127.0.0.1");
        QVERIFY(!bans.isBanned("127.0.0.1"));
        // The lifted first entry is filled again before the list grows, so ben keeps number 2.
        QCOMPARE(bans.add("cid", "127.0.0.3"), 1);
        QCOMPARE(bans.listing(), (QStringList{"1) cid - 127.0.0.3", "2) ben - 127.0.0.2"}));
        // Two after three additions: the entries stay as many as were in use at once.
        QCOMPARE(bans.entryCount(), 2);
    }

    void unbanPicksTheEntryByItsWholeNumber()
    {
        BanList bans;
        for (int j = 1; j <= 120; ++j)
            bans.add(QString("u%1").arg(j), QString("127.0.%1.%2").arg(j / 100).arg(j % 100));
        // Index 99 holds entry 100 as long as nothing has been lifted, because the listing leaves
        // lifted entries out.
        const QString line100 = bans.listing().at(99);
        QCOMPARE(line100, QString("100) u100 - 127.0.1.0"));
        bans.liftListed(line100);
        QVERIFY(bans.isLifted(100));
        // Reading only the first one or two digits of "100" would lift entry 1 or 10 instead.
        QVERIFY(!bans.isLifted(10) && !bans.isLifted(1));
        QCOMPARE(bans.listing().size(), 119);
        // A line without a number lifts nothing.
        bans.liftListed("garbage");
        QCOMPARE(bans.listing().size(), 119);
    }
};

// Runs on a QCoreApplication, so these tests need no display; the panel is checked through its
// state, not through widgets.
QTEST_GUILESS_MAIN(OperatorsTest)
#include "tst_server_operators.moc"
