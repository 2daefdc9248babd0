#include "server/core/floodguard.h"
#include "tests/support/serverfixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray kWakeUp = "\xE4\xE4WAK3\xE4\xE4";
const QByteArray kStat = "\xB6Stat\xB6";
const QByteArray kWakeUpsLimited = kStat + "*** Wake Up Calls Are Limited: Wait A Few Seconds Before Sending Another.";

// How long a test pumps a flood at most.
constexpr int kPumpBoundMs = 10'000;

} // namespace

// One user flooding the room: wake-up calls beyond their budget are
// dropped; chat beyond the rate waits, slows its sender and finally ends
// him, while the others' chat goes on.
class FloodsTest : public QObject
{
    Q_OBJECT

    // ann floods, ben chats as anyone would, carol listens; `mark` is where
    // carol's reads begin once all three are in.
    struct Room
    {
        TestClient *ann = nullptr;
        TestClient *ben = nullptr;
        TestClient *carol = nullptr;
        qsizetype mark = 0;
    };

    static bool makeRoom(ServerFixture &fx, Room &room)
    {
        if (!fx.start())
            return false;
        room.ann = fx.connectNamed("ann");
        room.ben = fx.connectNamed("ben");
        room.carol = fx.connectNamed("carol");
        if (!room.ann || !room.ben || !room.carol)
            return false;
        fx.settle(room.carol, 0);
        room.mark = room.carol->mark();
        return true;
    }

private Q_SLOTS:
    void wakeUpsBeyondTheBudgetAreDroppedAndTheCallerToldOnce_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("all") << QByteArray("all");
        QTest::newRow("one user") << QByteArray("carol");
    }
    void wakeUpsBeyondTheBudgetAreDroppedAndTheCallerToldOnce()
    {
        QFETCH(QByteArray, target);
        ServerLimits limits;
        limits.wakeUpBurst = 3;
        limits.wakeUpIntervalMs = 500;
        ServerFixture fx(limits);
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *carol = fx.connectNamed("carol");
        QVERIFY(alice && carol);
        fx.settle(carol, 0);
        const qsizetype aliceMark = alice->mark();
        const qsizetype carolMark = carol->mark();
        const auto bells = [&] { return carol->receivedSince(carolMark).count(kWakeUp); };

        for (int call = 1; call <= limits.wakeUpBurst; ++call) {
            alice->send(kWakeUp + target);
            QTRY_COMPARE(bells(), call);
        }
        alice->send(kWakeUp + target);
        QVERIFY(alice->waitFor(kWakeUpsLimited, aliceMark));
        QCOMPARE(bells(), limits.wakeUpBurst);

        // The budget comes back with time: calls every so often, until one
        // rings again. Those dropped meanwhile are not told about again.
        QTimer caller;
        caller.setInterval(limits.wakeUpIntervalMs / 5);
        connect(&caller, &QTimer::timeout, alice, [&] { alice->send(kWakeUp + target); });
        caller.start();
        QTRY_VERIFY_WITH_TIMEOUT(bells() > limits.wakeUpBurst, kPumpBoundMs);
        caller.stop();
        QCOMPARE(alice->receivedSince(aliceMark).count(kWakeUpsLimited), 1);
    }

    void aSenderOverTheRateIsHeldBackWhileTheOthersChatOn()
    {
        ServerLimits limits;
        limits.chatBurstBytes = 3000;
        limits.chatBytesPerSecond = 1000;
        limits.floodCutMs = 60'000;
        ServerFixture fx(limits);
        Room room;
        QVERIFY(makeRoom(fx, room));
        auto [ann, ben, carol, mark] = room;
        const int annSlot = fx.slotOf(ann);
        const auto line = [](char c) { return QByteArray(1400, c); };

        // Two long lines fit the burst; the third has to wait.
        for (char c : {'a', 'b'}) {
            ann->send(line(c));
            QVERIFY(carol->waitFor("<ann> " + line(c), mark));
        }
        ann->send(line('c'));
        QTRY_VERIFY(fx.core().chatServer().isHoldingBack(annSlot));
        ann->send(line('d')); // waits behind the third

        QVERIFY(fx.sendHandled(ben, "hi"));
        QVERIFY(carol->waitFor("<ben> hi", mark));
        QVERIFY(!carol->hasReceived(line('c'), mark));

        // Nothing is lost: the held lines follow in order once paid for.
        QVERIFY(carol->waitFor(line('d'), mark));
        const QByteArray got = carol->receivedSince(mark);
        QVERIFY(got.indexOf("<ben> hi") < got.indexOf(line('c')));
        QVERIFY(got.indexOf(line('c')) < got.indexOf(line('d')));
        QTRY_VERIFY(!fx.core().chatServer().isHoldingBack(annSlot));
        QVERIFY(ann->isConnected());
    }

    // While a sender is held back his messages keep arriving one by one: a
    // chat line and the private message he writes after it are two
    // messages, not one public line that carries the private text.
    void aHeldSendersMessagesStayApart()
    {
        ServerLimits limits;
        limits.chatBurstMessages = 2;
        limits.chatMessagesPerSecond = 2;
        limits.floodCutMs = 60'000;
        ServerFixture fx(limits);
        Room room;
        QVERIFY(makeRoom(fx, room));
        auto [ann, ben, carol, mark] = room;
        const int annSlot = fx.slotOf(ann);
        const ChatServer &server = fx.core().chatServer();

        for (const QByteArray line : {"one", "two"}) {
            ann->send(line);
            QVERIFY(carol->waitFor("<ann> " + line, mark));
        }
        ann->send("three");
        QTRY_COMPARE(server.heldBackMessages(annSlot), 1);
        // The server takes what she writes off the wire while she is held
        // back...
        ann->send("held line");
        QTRY_COMPARE(server.heldBackMessages(annSlot), 2);
        // ...so what she writes next is a message of its own.
        ann->send("/msg carol secret");

        QVERIFY(carol->waitFor("\xB6NMsg\xB6Msg From ann : secret", mark, kPumpBoundMs));
        QVERIFY(ben->waitFor("<ann> held line", 0, kPumpBoundMs));
        QVERIFY(!ben->received().contains("secret"));
        QVERIFY(!carol->receivedSince(mark).contains("<ann> held line/msg"));
    }

    void aSenderHeldBackTooLongIsCutAndHisBacklogGoesNowhere()
    {
        ServerLimits limits;
        limits.chatBurstBytes = 2000;
        limits.chatBytesPerSecond = 500;
        limits.floodCutMs = 800;
        ServerFixture fx(limits);
        Room room;
        QVERIFY(makeRoom(fx, room));
        auto [ann, ben, carol, mark] = room;

        // Short lines, each handled as a message of its own.
        constexpr int kLineBytes = 400;
        int sent = 0;
        QTimer pump;
        pump.setInterval(2 * ServerLimits::kTickMs);
        connect(&pump, &QTimer::timeout, ann, [&] {
            ann->send(QByteArray(kLineBytes, char('a' + sent % 26)));
            ++sent;
        });
        pump.start();
        const bool cut = carol->waitFor(kStat + "*** ann Has Left Multi Server.", mark, kPumpBoundMs);
        pump.stop();
        QVERIFY(cut);
        QVERIFY(ann->waitForClose());

        // What the others got of him is what the rate allowed until the cut.
        const QByteArray got = carol->receivedSince(mark);
        const qsizetype delivered = payloads(got.left(got.indexOf(kStat)), "\xB6Text\xB6<ann> ").size();
        const qint64 allowed = limits.chatBurstBytes + limits.chatBytesPerSecond * (limits.floodCutMs / 1000 + 1);
        QVERIFY2(delivered <= allowed && sent * kLineBytes > 4 * allowed,
                 qPrintable(QString("%1 of %2 lines").arg(delivered / kLineBytes).arg(sent)));
        QVERIFY(fx.sendHandled(ben, "still here"));
        QVERIFY(carol->waitFor("<ben> still here", mark));
    }

    // The limits are for floods: the defaults never hold back someone
    // typing quickly or pasting the longest message twice in a row.
    void typingAndPastingStayWithinTheDefaults()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *ann = fx.connectNamed("ann");
        TestClient *carol = fx.connectNamed("carol");
        QVERIFY(ann && carol);
        fx.settle(carol, 0);
        const qsizetype mark = carol->mark();
        QSignalSpy heldBack(&fx.core().chatServer(), &ChatServer::senderHeldBack);

        for (int i = 0; i < 15; ++i) {
            const QByteArray line = "quick line " + QByteArray::number(i);
            ann->send(line);
            QVERIFY(carol->waitFor("<ann> " + line, mark));
        }
        const QByteArray paste(Wire::MaxTextLength, 'p');
        for (int i = 0; i < 2; ++i) {
            const qsizetype before = carol->mark();
            ann->send("/msg carol " + paste);
            QTRY_COMPARE(payloads(carol->receivedSince(before), "\xB6NMsg\xB6Msg From ann : "), paste);
        }
        QCOMPARE(heldBack.size(), 0);
    }
};

QTEST_GUILESS_MAIN(FloodsTest)
#include "tst_server_floods.moc"
