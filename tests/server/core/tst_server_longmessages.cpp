/*
 * Checks on a running server that a message of the largest text size is handled as one and
 * delivered uncut, whether it comes in one write, in timed pieces or just before its sender
 * leaves. The tests connect named clients to a ServerFixture, take a mark on a receiver and
 * compare what he gets after it. The count of handled messages shows that the server did not split
 * one. Limits must be set before the fixture is built from them; they decide whether a waiting
 * time can run out during a test.
 */
#include "common/net/protocol.h"
#include "server/core/slottransport.h"
#include "tests/support/serverfixture.h"

#include <QTest>
#include <QTimer>

namespace {

// The longest text a client sends at once, in letters that show where a
// message was cut.
QByteArray longestText()
{
    QByteArray text;
    text.reserve(Wire::MaxTextLength);
    // Index 26 starts again at 'a', so a text cut after 30 letters ends in 'd' (29 % 26 = 3).
    for (qsizetype i = 0; i < Wire::MaxTextLength; ++i)
        text += char('a' + i % 26);
    return text;
}

} // namespace

// Long messages: however a message of the largest size reaches the server,
// in one read or in pieces, it is handled whole, and reaches whom it was for.
class LongMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLargestMessageReachesOnlyItsAddresseesWhole_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("toAlice");
        QTest::addColumn<QByteArray>("toBob");
        QTest::addColumn<QByteArray>("toCarol");

        const QByteArray text = longestText();
        // The command comes on top of the text, so this message is nine bytes longer than
        // Wire::MaxTextLength. An empty column means that the client must receive nothing, not
        // even an echo for alice.
        QTest::newRow("private message") << "/msg bob " + text << QByteArray() << "\xB6NMsg\xB6Msg From alice : " + text
                                         << QByteArray();
        QTest::newRow("chat line") << text << "\xB6YTxt\xB6<alice> " + text << "\xB6Text\xB6<alice> " + text
                                   << "\xB6Text\xB6<alice> " + text;
    }

    void theLargestMessageReachesOnlyItsAddresseesWhole()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, toAlice);
        QFETCH(QByteArray, toBob);
        QFETCH(QByteArray, toCarol);

        ServerFixture fx;
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        TestClient *carol = fx.connectNamed("carol");
        QVERIFY(alice && bob && carol);
        // What the connecting brought must be in before the marks are taken, or it would be
        // compared as part of the answers.
        for (TestClient *c : {alice, bob, carol})
            fx.settle(c, 0);
        const qsizetype aliceMark = alice->mark(), bobMark = bob->mark(), carolMark = carol->mark();
        const qsizetype handledBefore = fx.handled().size();

        QVERIFY(fx.sendHandled(alice, message));
        // Exactly one more: a message cut in two could still deliver all of its text, but would
        // count twice.
        QCOMPARE(fx.handled().size(), handledBefore + 1);
        QCOMPARE(fx.settle(alice, aliceMark), toAlice);
        QCOMPARE(fx.settle(bob, bobMark), toBob);
        QCOMPARE(fx.settle(carol, carolMark), toCarol);
    }

    void aMessageWrittenInPiecesIsHandledAsOne()
    {
        // Long enough a quiet time that three writes a few milliseconds
        // apart always fall inside it, however slow the machine.
        ServerLimits limits;
        limits.messageQuietMs = 2000;
        ServerFixture fx(limits);
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(alice && bob);
        fx.settle(bob, 0);
        const qsizetype bobMark = bob->mark();
        const qsizetype handledBefore = fx.handled().size();

        const QByteArray message = "/msg bob " + longestText();
        // The division rounds down and the last piece takes what is left over: 11 bytes would go
        // out as 3, 3 and 5.
        const qsizetype third = message.size() / 3;
        alice->send(message.left(third));
        // The timers fire while waitFor() below runs the event loop. Their lambdas use this
        // function's locals by reference, so both pieces must go out before it returns.
        QTimer::singleShot(3, alice, [&] { alice->send(message.mid(third, third)); });
        QTimer::singleShot(6, alice, [&] { alice->send(message.mid(2 * third)); });

        QVERIFY(bob->waitFor("\xB6NMsg\xB6Msg From alice : ", bobMark));
        QCOMPARE(fx.handled().size(), handledBefore + 1);
        // The handled size includes the command, so no piece was handled on its own and none was
        // lost.
        QCOMPARE(fx.handled().last().second.size(), message.size());
        QCOMPARE(fx.settle(bob, bobMark), "\xB6NMsg\xB6Msg From alice : " + longestText());
    }

    void aShortLineIsHandledWithoutWaitingForQuiet()
    {
        // A quiet time no test could sit out: a short line that waited for
        // it would never arrive.
        ServerLimits limits;
        limits.messageQuietMs = 3'600'000;
        ServerFixture fx(limits);
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(alice && bob);
        // No settling is needed before this mark: waitFor() looks for one line among whatever else
        // arrives.
        const qsizetype bobMark = bob->mark();
        alice->send("hello");
        QVERIFY(bob->waitFor("\xB6Text\xB6<alice> hello", bobMark));
    }

    void whatALeavingClientHeldIsHandledBeforeItsLeave()
    {
        ServerLimits limits;
        // With an hour of quiet time, only the leave can release the held text during the test.
        limits.messageQuietMs = 3'600'000;
        ServerFixture fx(limits);
        QVERIFY(fx.start());
        TestClient *alice = fx.connectNamed("alice");
        TestClient *bob = fx.connectNamed("bob");
        QVERIFY(alice && bob);
        fx.settle(bob, 0);
        const qsizetype bobMark = bob->mark();

        const QByteArray text = longestText();
        alice->send(text);
        // The close must find the whole text held by the assembler. Closing earlier would test a
        // message still on its way.
        QTRY_VERIFY(fx.slotTable().at(fx.slotOf(alice)).assembler.heldBytes() == text.size());
        alice->close();
        QVERIFY(bob->waitFor("\xB6Stat\xB6*** alice Has Left Multi Server.", bobMark));
        QCOMPARE(fx.settle(bob, bobMark),
                 "\xB6Text\xB6<alice> " + text + "\xB6Stat\xB6*** alice Has Left Multi Server.");
    }

    void theRestOfACutMessageGoesWhereTheMessageWent_data()
    {
        QTest::addColumn<QByteArray>("command"); // the message's start
        QTest::addColumn<bool>("wholeSegments"); // its first part fills whole segments
        QTest::addColumn<QByteArray>("rest");    // sent after a pause
        // What bob and carol receive; "<text>" stands for the first part's text.
        QTest::addColumn<QByteArray>("toBob");
        QTest::addColumn<QByteArray>("toCarol");

        const QByteArray fromAlice = "\xB6NMsg\xB6Msg From alice : ";
        QTest::newRow("a private message's rest reaches its addressee alone")
            << QByteArray("/msg bob ") << true << QByteArray("and the rest")
            << fromAlice + "<text>" + fromAlice + "and the rest" << QByteArray();
        // At the start of a message this rest would be a command. As the rest of a chat line it
        // must be shown to the room and leave alice's name alone.
        QTest::newRow("a chat line's rest is chat, whatever it begins with")
            << QByteArray() << true << QByteArray("/nick mallory")
            << QByteArray("\xB6Text\xB6<alice> <text>\xB6Text\xB6<alice> /nick mallory")
            << QByteArray("\xB6Text\xB6<alice> <text>\xB6Text\xB6<alice> /nick mallory");
        // Shown as chat, the rest would tell the room a part of what was typed after the command.
        QTest::newRow("another command's rest goes nowhere")
            << QByteArray("/op ") << true << QByteArray("the rest of a password") << QByteArray() << QByteArray();
        // This row and the next end the first part inside a segment. What follows then goes to bob
        // if it is plain text, but runs as a command if it is one.
        QTest::newRow("a piece soon after a long private message goes to its addressee")
            << QByteArray("/msg bob ") << false << QByteArray("maybe the rest")
            << fromAlice + "<text>" + fromAlice + "maybe the rest" << QByteArray();
        QTest::newRow("a command soon after a long private message is a command")
            << QByteArray("/msg bob ") << false << QByteArray("/msg carol hi") << fromAlice + "<text>"
            << fromAlice + "hi";
    }

    void theRestOfACutMessageGoesWhereTheMessageWent()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, wholeSegments);
        QFETCH(QByteArray, rest);
        QFETCH(QByteArray, toBob);
        QFETCH(QByteArray, toCarol);

        // A wait for the rest that the test's pause outlasts.
        ServerLimits limits;
        limits.messageUnfinishedWaitMs = 300;
        ServerFixture fx(limits);
        QVERIFY(fx.start());
        // Alice's connection carries small segments, as a real network does.
        TestClient *alice = fx.connectNamed("alice", {.from = {}, .segmentBytes = 524});
        TestClient *bob = fx.connectNamed("bob");
        TestClient *carol = fx.connectNamed("carol");
        QVERIFY(alice && bob && carol);
        for (TestClient *c : {alice, bob, carol})
            fx.settle(c, 0);
        // The segment size in use may be smaller than the 524 asked for, so the text's length is
        // worked out from the real one.
        const qsizetype segment = fx.slotTable().at(fx.slotOf(alice)).assembler.segmentBytes();
        QVERIFY2(segment > 0 && segment <= 524, qPrintable(QString::number(segment)));
        const qsizetype bobMark = bob->mark(), carolMark = carol->mark();
        const qsizetype handledBefore = fx.handled().size();

        // With segments of 500 bytes and "/msg bob " the text is 1991 letters, which makes 2000
        // bytes or four full segments; otherwise 100 bytes more begin a fifth. left() returns less
        // without a word if the longest text is too short for this.
        const QByteArray text = longestText().left(4 * segment - command.size() + (wholeSegments ? 0 : 100));
        alice->send(command + text);
        // The rest goes out only after the first part was handled, so the two cannot be joined
        // into one message.
        QVERIFY(QTest::qWaitFor([&] { return fx.handled().size() > handledBefore; }, 10000));
        alice->send(rest);
        // On loopback the rest is with the server's socket once sent.
        const ClientSlot &aliceSlot = fx.slotTable().at(fx.slotOf(alice));
        // A rest that goes nowhere leaves nothing to wait for at bob or carol. The server must
        // have read it and stopped waiting before their silence proves anything.
        QTRY_VERIFY(!aliceSlot.socket->hasUnread() && aliceSlot.socket->unreadInSystem() == 0
                    && !aliceSlot.assembler.isWaiting());

        // The text depends on the measured segment size, which the data rows cannot know, so they
        // hold a placeholder.
        toBob.replace("<text>", text);
        toCarol.replace("<text>", text);
        QCOMPARE(fx.settle(bob, bobMark), toBob);
        QCOMPARE(fx.settle(carol, carolMark), toCarol);
        // Fails if the "/nick mallory" row was run as a command.
        QCOMPARE(fx.slotTable().at(fx.slotOf(alice)).name, QStringLiteral("alice"));
    }
};

QTEST_MAIN(LongMessagesTest)
#include "tst_server_longmessages.moc"
