/*
 * Tests how the server paces and bounds its outgoing messages, using real client connections made
 * through ServerFixture. Each test starts its own server, connects named clients and settles them
 * so that greeting traffic falls outside what is measured. It then compares either the separate
 * reads a client recorded or the bytes received since a mark. Reads show whether messages stayed
 * apart, while bytes since a mark show content and order. The flood tests shrink ServerLimits
 * before the fixture is built, so that a bound is reached with little data.
 */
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

        // Three sockets have no fixed order among themselves, so the lines may be handled in any
        // sequence. The expected list is therefore built from handled(), the order in which the
        // server really took them, and not from the order of sending here.
        for (TestClient *c : senders)
            c->send("line from me");
        QTRY_COMPARE(fx.handled().size(), handledBefore + 3);

        QByteArrayList expected;
        for (qsizetype i = handledBefore; i < fx.handled().size(); ++i)
            expected.append("\xB6Text\xB6<" + fx.slotTable().at(fx.handled().at(i).first).name.toLatin1()
                            + "> line from me");
        // TCP is a byte stream, so two messages sent close together could arrive as one read.
        // Exactly three more reads means that no two lines were joined.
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
            fx.core().sendOperatorLine(QString("line %1").arg(i));
        QTRY_COMPARE(ann->reads().size(), before + kLines);
        for (int i = 0; i < kLines; ++i)
            QCOMPARE(ann->reads().at(before + i).bytes, "\xB6Text\xB6<Server> line " + QByteArray::number(i));
        // Each read was taken before the next message left, so the first
        // and the last are at least three ticks apart.
        const qint64 spread = ann->reads().last().atMs - ann->reads().at(before).atMs;
        // Five messages have four gaps between them. Asking for only three ticks leaves one gap of
        // slack, for instance when the first read is recorded late.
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
            fx.core().sendOperatorLine("queued");
        QVERIFY(fx.core().sendPrivateMessage("ben", "direct"));
        // The pattern starts with the bare tail of the first line and goes on with the second and
        // third lines whole. It matches only if the three follow each other directly, so a private
        // message landing between them would fail here. The startsWith check below then shows that
        // it came before all three.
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

        // The spy has to exist before the disconnect, so that no slotFreed is missed. The operator
        // line and the disconnect follow each other without a return to the event loop, so no
        // timer can fire between them and send ben's copy first.
        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        fx.core().sendOperatorLine("stale");
        fx.core().chatServer().disconnectClient(benSlot);
        // QSignalSpy::wait() only counts signals that arrive after it is called. This line
        // therefore relies on slotFreed being emitted from the event loop and not from inside
        // disconnectClient().
        QVERIFY(freed.wait());
        QTRY_VERIFY(fx.core().outboxes().isIdle());
        // Dropping a message must also take its bytes off the total. A drop that forgot this would
        // leave the outboxes idle with a count above zero.
        QCOMPARE(fx.core().outboxes().totalQueuedBytes(), 0);

        TestClient *newcomer = fx.connectClient();
        QVERIFY(newcomer);
        // The test proves something only if the newcomer gets ben's old slot, since a message
        // still queued under that number would now go to him. His whole input must then be the
        // welcome line, while ann still gets the stale line followed by the notice that ben left.
        QCOMPARE(fx.slotOf(newcomer), benSlot);
        QCOMPARE(fx.settle(newcomer, 0), QByteArray("\xB6Stat\xB6*** Welcome To Parlino Dedicated Server!"));
        QCOMPARE(fx.settle(ann, annMark), "\xB6Text\xB6<Server> stale" + kStat + "*** ben Has Left Multi Server.");
    }

    void floodPausesReadingAndLosesNothing()
    {
        ServerLimits limits;
        limits.outboxHighWaterBytes = 16 * 1024;
        limits.outboxLowWaterBytes = 4 * 1024;
        // Far above the 200,000 bytes sent below, so the limit on unsent bytes cannot disconnect a
        // client and only the pausing of reads is at work.
        limits.maxUnsentBytesPerClient = 16 * 1024 * 1024;
        ServerFixture fx(limits);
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
        // 200 blocks of 1000 bytes make 200,000 bytes, about twelve times the high-water mark of
        // 16,384. The letter changes with each block, so a lost or swapped stretch shows up in the
        // comparison.
        for (int i = 0; i < 200; ++i)
            sent += QByteArray(1000, char('a' + i % 26));
        flood->send(sent);

        // The server may cut the flood into messages at any point, so the number of messages is
        // not fixed. The text behind the prefixes is compared as one string instead. Waiting for
        // "at least" the full size lets surplus bytes end the wait too, and the exact comparison
        // then catches them.
        QTRY_VERIFY_WITH_TIMEOUT(
            payloads(reader->receivedSince(readerMark), "\xB6Text\xB6<flood> ").size() >= sent.size(), 30000);
        QCOMPARE(payloads(reader->receivedSince(readerMark), "\xB6Text\xB6<flood> "), sent);
        QTRY_COMPARE(payloads(flood->receivedSince(floodMark), "\xB6YTxt\xB6<flood> "), sent);
        // One change for the pause and one for the resume are the least a flood of this size
        // should cause; more rounds are allowed. The first change must be the pause.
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
        // The queued connection runs the lambda from the event loop after the emitting code has
        // returned, so sendDirect() is not called from inside the sending of "one". The replied
        // flag keeps it to a single reply.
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

        // Three separate reads in the order one, reply, two show both halves of the rule: the
        // reply did not join the line just sent, and it still went ahead of the line already
        // queued.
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
        QVERIFY(fx.start());
        TestClient *ann = fx.connectNamed("ann");
        TestClient *ben = fx.connectNamed("ben");
        TestClient *quiet = fx.connectNamed("quiet");
        QVERIFY(ann && ben && quiet);
        fx.settle(quiet, 0);
        // The quiet client has to sit behind both flooders in the table. In front of them it would
        // be reached first anyway, and the test would show nothing.
        QVERIFY(fx.slotOf(quiet) > fx.slotOf(ben));
        QSignalSpy paused(&fx.core().outboxes(), &Outboxes::readingPausedChanged);

        QTimer pump;
        pump.setInterval(ServerLimits::kTickMs);
        // Together the flooders send 8000 bytes per tick, and each line goes out to more than one
        // client, so the queues keep climbing towards the mark of 16,384 bytes.
        connect(&pump, &QTimer::timeout, this, [ann, ben] {
            ann->send(QByteArray(4000, 'a'));
            ben->send(QByteArray(4000, 'b'));
        });
        pump.start();
        QTRY_VERIFY_WITH_TIMEOUT(fx.core().outboxes().isReadingPaused(), 30000);
        const qsizetype mark = quiet->mark();
        quiet->send("/names");
        const bool answered = quiet->waitFor(kStat + "*** Current Users : ", mark, 30000);
        // Taken before the pump stops, so that the resume after the flood does not count. More
        // than one change means that reading was paused and released at least once by the time the
        // answer came.
        const bool pausedThroughout = paused.size() > 1;
        pump.stop();
        QVERIFY(answered);
        QVERIFY(pausedThroughout);
    }

    void clientThatStopsReadingIsDisconnectedAndAnnounced()
    {
        // Long lines fill the system's buffers towards the reader quickly.
        ServerLimits limits;
        limits.readBufferBytes = 64 * 1024;
        // Equal to four of the 64 KiB lines below. Once the system's buffers are full, a few more
        // lines to the silent client are enough to pass the limit.
        limits.maxUnsentBytesPerClient = 256 * 1024;
        ServerFixture fx(limits);
        QVERIFY(fx.start());
        TestClient *flood = fx.connectNamed("flood");
        TestClient *slow = fx.connectNamed("slow");
        TestClient *watcher = fx.connectNamed("watcher");
        QVERIFY(flood && slow && watcher);
        fx.settle(watcher, 0);
        const qsizetype mark = watcher->mark();
        const int slowSlot = fx.slotOf(slow);
        slow->stopReading();

        // A line per tick, as long as one read takes, until the server gives
        // up on him.
        QTimer pump;
        pump.setInterval(ServerLimits::kTickMs);
        connect(&pump, &QTimer::timeout, flood, [flood] { flood->send(QByteArray(64 * 1024, 'x')); });
        pump.start();
        QSignalSpy freed(&fx.core().chatServer(), &ChatServer::slotFreed);
        const bool announced = watcher->waitFor(kStat + "*** slow Has Left Multi Server.", mark, 60000);
        pump.stop();
        QVERIFY(announced);
        // Exactly one slot was freed, and it was the slow client's. The watcher received the same
        // flood but kept reading, so the limit must not touch him.
        QCOMPARE(freed.size(), 1);
        QCOMPARE(freed.first().first().toInt(), slowSlot);
        QCOMPARE(fx.slotTable().at(slowSlot).name, QString("Not Connected"));
        QVERIFY(flood->isConnected() && watcher->isConnected());
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop for sockets and timers
// without a display. The .moc include after it is needed because the Q_OBJECT class is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(OutboxesTest)
#include "tst_server_outboxes.moc"
