#include "server/core/slottransport.h"
#include "server/core/tcptransport.h"
#include "tests/support/serverfixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray kStat = "\xB6Stat\xB6";

} // namespace

// Pacing of what the server sends, and the bounds that keep a flood or a
// client that stops reading from growing the server.
class OutboxesTest : public QObject
{
    Q_OBJECT

    // `slow`, who stops reading once all are in, `talker` and `watcher`;
    // `mark` is where the watcher's reads begin.
    struct SlowRoom
    {
        TestClient *slow = nullptr;
        TestClient *talker = nullptr;
        TestClient *watcher = nullptr;
        int slowSlot = 0;
        qsizetype mark = 0;
    };

    // The talker floods on purpose: the chat rate limits would hold him back
    // before the bounds under test are reached.
    static bool makeSlowRoom(ServerFixture &fx, const QByteArray &talkerName, SlowRoom &room)
    {
        fx.settings.preferences.floodLimits = false;
        if (!fx.start())
            return false;
        room.talker = fx.connectNamed(talkerName);
        room.slow = fx.connectNamed("slow");
        room.watcher = fx.connectNamed("watcher");
        if (!room.talker || !room.slow || !room.watcher)
            return false;
        fx.settle(room.watcher, 0);
        room.mark = room.watcher->mark();
        room.slowSlot = fx.slotOf(room.slow);
        room.slow->stopReading();
        return true;
    }

private Q_SLOTS:
    void linesFromThreeUsersReachAFourthAsThreeReadsInOrder()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        QList<TestClient *> senders;
        for (const char *name : {"ann", "ben", "cid"}) {
            senders.append(fx.connectNamed(name));
            QVERIFY(senders.last());
        }
        TestClient *dave = fx.connectNamed("dave");
        QVERIFY(dave);
        fx.settle(dave, 0);
        const qsizetype readsBefore = dave->reads().size();
        const qsizetype handledBefore = fx.handled().size();

        for (TestClient *c : senders)
            c->send("line from me");
        QTRY_COMPARE(fx.handled().size(), handledBefore + 3);

        QByteArrayList expected;
        for (qsizetype i = handledBefore; i < fx.handled().size(); ++i)
            expected.append("\xB6Text\xB6<" + fx.slotTable().at(fx.handled().at(i).first).name.toLatin1()
                            + "> line from me");
        QTRY_COMPARE(dave->reads().size(), readsBefore + 3);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(dave->reads().at(readsBefore + k).bytes, expected.at(k));
    }

    void queuedMessagesLeaveOnePerTickNeverJoined()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *ann = fx.connectNamed("ann");
        QVERIFY(ann);
        fx.settle(ann, 0);
        const qsizetype before = ann->reads().size();

        constexpr int kLines = 5;
        for (int i = 0; i < kLines; ++i)
            fx.core().controls().sendOperatorLine(QString("line %1").arg(i));
        QTRY_COMPARE(ann->reads().size(), before + kLines);
        for (int i = 0; i < kLines; ++i)
            QCOMPARE(ann->reads().at(before + i).bytes, "\xB6Text\xB6<Server> line " + QByteArray::number(i));
        // Each read was taken before the next message left, so the first
        // and the last are at least three ticks apart.
        const qint64 spread = ann->reads().last().atMs - ann->reads().at(before).atMs;
        QVERIFY2(spread >= 3 * ServerLimits::kTickMs, qPrintable(QString("spread %1 ms").arg(spread)));
        QVERIFY(fx.core().outboxes().isIdle());
    }

    void directSendsDoNotWaitForTheQueue()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *ann = fx.connectNamed("ann");
        TestClient *ben = fx.connectNamed("ben");
        QVERIFY(ann && ben);
        fx.settle(ben, 0);
        const qsizetype mark = ben->mark();
        // Three lines queue up for ben; the private message overtakes them.
        for (int i = 0; i < 3; ++i)
            fx.core().controls().sendOperatorLine("queued");
        QVERIFY(fx.core().controls().sendPrivateMessage("ben", "direct"));
        QVERIFY(ben->waitFor("queued"
                             "\xB6Text\xB6<Server> queued"
                             "\xB6Text\xB6<Server> queued",
                             mark));
        QVERIFY(ben->receivedSince(mark).startsWith("\xB6NMsg\xB6Msg From Server : direct"));
    }

    void aGoneClientsQueuedMessageIsDroppedNotHandedToTheNextUser()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *ann = fx.connectNamed("ann");
        TestClient *ben = fx.connectNamed("ben");
        QVERIFY(ann && ben);
        const int benSlot = fx.slotOf(ben);
        fx.settle(ann, 0);
        const qsizetype annMark = ann->mark();

        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        fx.core().controls().sendOperatorLine("stale");
        fx.core().chatServer().disconnectClient(benSlot);
        QVERIFY(freed.wait());
        QTRY_VERIFY(fx.core().outboxes().isIdle());
        QCOMPARE(fx.core().outboxes().totalQueuedBytes(), 0);

        TestClient *newcomer = fx.connectClient();
        QVERIFY(newcomer);
        QCOMPARE(fx.slotOf(newcomer), benSlot);
        QCOMPARE(fx.settle(newcomer, 0), QByteArray("\xB6Stat\xB6*** Welcome To Parlino Dedicated Server!"));
        QCOMPARE(fx.settle(ann, annMark), "\xB6Text\xB6<Server> stale" + kStat + "*** ben Has Left Multi Server.");
    }

    void floodPausesReadingAndLosesNothing()
    {
        ServerLimits limits;
        limits.outboxHighWaterBytes = 16 * 1024;
        limits.outboxLowWaterBytes = 4 * 1024;
        limits.maxUnsentBytesPerClient = 16 * 1024 * 1024;
        ServerFixture fx(limits);
        // The senders flood on purpose: the chat rate limits would hold them
        // back before these bounds are reached.
        fx.settings.preferences.floodLimits = false;
        QVERIFY(fx.start());
        TestClient *flood = fx.connectNamed("flood");
        TestClient *reader = fx.connectNamed("reader");
        QVERIFY(flood && reader);
        fx.settle(flood, 0);
        fx.settle(reader, 0);
        const qsizetype floodMark = flood->mark();
        const qsizetype readerMark = reader->mark();
        QSignalSpy paused(&fx.core().outboxes(), &Outboxes::readingPausedChanged);

        QByteArray sent;
        for (int i = 0; i < 200; ++i)
            sent += QByteArray(1000, char('a' + i % 26));
        flood->send(sent);

        QTRY_VERIFY_WITH_TIMEOUT(
            payloads(reader->receivedSince(readerMark), "\xB6Text\xB6<flood> ").size() >= sent.size(), 30000);
        QCOMPARE(payloads(reader->receivedSince(readerMark), "\xB6Text\xB6<flood> "), sent);
        QTRY_COMPARE(payloads(flood->receivedSince(floodMark), "\xB6YTxt\xB6<flood> "), sent);
        QVERIFY(paused.size() >= 2);
        QCOMPARE(paused.first().first().toBool(), true);
        QTRY_VERIFY(!fx.core().outboxes().isReadingPaused());
        QVERIFY(reader->isConnected() && flood->isConnected());
    }

    void aDirectSendRightAfterAMessageWaitsForTheGapAheadOfTheQueue()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *ann = fx.connectNamed("ann");
        QVERIFY(ann);
        fx.settle(ann, 0);
        const int slot = fx.slotOf(ann);
        const qsizetype readsBefore = ann->reads().size();
        Outboxes &outboxes = fx.core().outboxes();

        // The reply goes out straight after the first queued line has left,
        // long before the client can have read that line.
        bool replied = false;
        connect(
            &outboxes, &Outboxes::messageSent, this,
            [&](int to, const QByteArray &message) {
                if (to == slot && message == "\xB6Text\xB6<Server> one" && !replied) {
                    replied = true;
                    outboxes.sendDirect(slot, QStringLiteral("\u00B6NMsg\u00B6Msg From Server : reply"));
                }
            },
            Qt::QueuedConnection);
        outboxes.PlaceInOutbox(slot, QStringLiteral("\u00B6Text\u00B6<Server> one"));
        outboxes.PlaceInOutbox(slot, QStringLiteral("\u00B6Text\u00B6<Server> two"));

        QTRY_COMPARE(ann->reads().size(), readsBefore + 3);
        QCOMPARE(ann->reads().at(readsBefore).bytes, QByteArray("\xB6Text\xB6<Server> one"));
        QCOMPARE(ann->reads().at(readsBefore + 1).bytes, QByteArray("\xB6NMsg\xB6Msg From Server : reply"));
        QCOMPARE(ann->reads().at(readsBefore + 2).bytes, QByteArray("\xB6Text\xB6<Server> two"));
    }

    void aQuietClientIsReadWhileFloodersKeepThePauseComing()
    {
        // Two flooders first in the table hold the queues near the
        // high-water mark for as long as they send; a request from a client
        // further down must still be read and answered meanwhile.
        ServerLimits limits;
        limits.outboxHighWaterBytes = 16 * 1024;
        limits.outboxLowWaterBytes = 4 * 1024;
        limits.maxUnsentBytesPerClient = 64 * 1024 * 1024;
        ServerFixture fx(limits);
        // The senders flood on purpose: the chat rate limits would hold them
        // back before these bounds are reached.
        fx.settings.preferences.floodLimits = false;
        QVERIFY(fx.start());
        TestClient *ann = fx.connectNamed("ann");
        TestClient *ben = fx.connectNamed("ben");
        TestClient *quiet = fx.connectNamed("quiet");
        QVERIFY(ann && ben && quiet);
        fx.settle(quiet, 0);
        QVERIFY(fx.slotOf(quiet) > fx.slotOf(ben));
        QSignalSpy paused(&fx.core().outboxes(), &Outboxes::readingPausedChanged);

        QTimer pump;
        pump.setInterval(ServerLimits::kTickMs);
        connect(&pump, &QTimer::timeout, this, [ann, ben] {
            ann->send(QByteArray(4000, 'a'));
            ben->send(QByteArray(4000, 'b'));
        });
        pump.start();
        QTRY_VERIFY_WITH_TIMEOUT(fx.core().outboxes().isReadingPaused(), 30000);
        const qsizetype mark = quiet->mark();
        quiet->send("/names");
        const bool answered = quiet->waitFor(kStat + "*** Current Users : ", mark, 30000);
        const bool pausedThroughout = paused.size() > 1;
        pump.stop();
        QVERIFY(answered);
        QVERIFY(pausedThroughout);
    }

    void clientThatStopsReadingIsDisconnectedAndAnnounced()
    {
        // Long lines fill the slow reader's queue quickly.
        ServerLimits limits;
        limits.readBufferBytes = 64 * 1024;
        limits.maxUnsentBytesPerClient = 256 * 1024;
        ServerFixture fx(limits);
        SlowRoom room;
        QVERIFY(makeSlowRoom(fx, "flood", room));
        auto [slow, flood, watcher, slowSlot, mark] = room;

        // A line per tick, until the server gives up on him. The others take
        // each line as it comes, so their queues stay short.
        QTimer pump;
        pump.setInterval(ServerLimits::kTickMs);
        connect(&pump, &QTimer::timeout, flood, [flood] { flood->send(QByteArray(16 * 1024, 'x')); });
        pump.start();
        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        const bool announced = watcher->waitFor(kStat + "*** slow Has Left Multi Server.", mark, 60000);
        pump.stop();
        QVERIFY(announced);
        QCOMPARE(freed.size(), 1);
        QCOMPARE(freed.first().first().toInt(), slowSlot);
        QCOMPARE(fx.slotTable().at(slowSlot).name, QString("Not Connected"));
        QVERIFY(flood->isConnected() && watcher->isConnected());
    }

    // Whatever a client has not taken stays in the server's queue, where
    // its bound sees it: the system holds at most one message for it.
    void aClientThatReadsNothingHasAtMostOneMessageWithTheSystem()
    {
        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *slow = fx.connectNamed("slow");
        QVERIFY(slow);
        fx.settle(slow, 0);
        const int slot = fx.slotOf(slow);
        const ClientSlot &s = fx.slotTable().at(slot);
        QVERIFY(TcpTransport::socketOf(s.socket)->socketOption(QAbstractSocket::SendBufferSizeSocketOption).toInt()
                <= 2 * ServerLimits::kSendBufferBytes); // the system doubles what it is given
        slow->stopReading();

        // Looked at after every round, while the reader's window closes.
        qint64 mostWithTheSystem = 0;
        connect(&fx.core().outboxes(), &Outboxes::roundWritten, this,
                [&] { mostWithTheSystem = std::max(mostWithTheSystem, s.socket->unacknowledgedBytes()); });
        const QString text(1000, u'x');
        const qint64 oneMessage = QByteArray("\xB6Text\xB6<Server> ").size() + text.size();
        for (int i = 0; i < 200; ++i)
            fx.core().controls().sendOperatorLine(text);
        QTRY_VERIFY(fx.core().outboxes().hasFallenBehind(slot));
        QVERIFY(fx.core().outboxes().unsentBytes(slot) > 100 * oneMessage);
        QVERIFY2(mostWithTheSystem <= oneMessage, qPrintable(QString::number(mostWithTheSystem)));
    }

    // In a quiet room the backlog of a client that has stopped reading
    // would take hours to reach its bound; the stalled socket ends it. The
    // others' chat goes on meanwhile: his backlog, far above the high-water
    // mark, does not stop the server reading them.
    void aClientWhoseSocketTakesNothingIsCutWhileTheOthersChatOn()
    {
        ServerLimits limits;
        limits.sendStallMs = 1000;
        limits.outboxHighWaterBytes = 8 * 1024;
        limits.outboxLowWaterBytes = 2 * 1024;
        ServerFixture fx(limits);
        SlowRoom room;
        QVERIFY(makeSlowRoom(fx, "ann", room));
        auto [slow, ann, watcher, slowSlot, mark] = room;

        QByteArray said;
        const auto say = [&](int i) {
            const QByteArray line(1000, char('a' + i % 26));
            said += line;
            return fx.sendHandled(ann, line);
        };
        for (int i = 0; fx.core().outboxes().unsentBytes(slowSlot) <= 2 * limits.outboxHighWaterBytes; ++i) {
            QVERIFY(i < 100);
            QVERIFY(say(i));
            QVERIFY(!fx.core().outboxes().isReadingPaused());
        }
        const QByteArray left = kStat + "*** slow Has Left Multi Server.";
        for (int i = 0; !watcher->hasReceived(left, mark); ++i) {
            QVERIFY(i < 300); // far less in all than the bound on unsent data
            QVERIFY(say(i));
        }
        QCOMPARE(fx.slotTable().at(slowSlot).name, QString("Not Connected"));
        QTRY_COMPARE(payloads(watcher->receivedSince(mark).replace(left, ""), "\xB6Text\xB6<ann> "), said);
    }
};

QTEST_GUILESS_MAIN(OutboxesTest)
#include "tst_server_outboxes.moc"
