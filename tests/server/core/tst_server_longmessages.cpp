#include "common/net/protocol.h"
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
        for (TestClient *c : {alice, bob, carol})
            fx.settle(c, 0);
        const qsizetype aliceMark = alice->mark(), bobMark = bob->mark(), carolMark = carol->mark();
        const qsizetype handledBefore = fx.handled().size();

        QVERIFY(fx.sendHandled(alice, message));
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
        const qsizetype third = message.size() / 3;
        alice->send(message.left(third));
        QTimer::singleShot(3, alice, [&] { alice->send(message.mid(third, third)); });
        QTimer::singleShot(6, alice, [&] { alice->send(message.mid(2 * third)); });

        QVERIFY(bob->waitFor("\xB6NMsg\xB6Msg From alice : ", bobMark));
        QCOMPARE(fx.handled().size(), handledBefore + 1);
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
        const qsizetype bobMark = bob->mark();
        alice->send("hello");
        QVERIFY(bob->waitFor("\xB6Text\xB6<alice> hello", bobMark));
    }

    void whatALeavingClientHeldIsHandledBeforeItsLeave()
    {
        ServerLimits limits;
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
        QTRY_VERIFY(fx.slotTable().at(fx.slotOf(alice)).assembler.heldBytes() == text.size());
        alice->close();
        QVERIFY(bob->waitFor("\xB6Stat\xB6*** alice Has Left Multi Server.", bobMark));
        QCOMPARE(fx.settle(bob, bobMark),
                 "\xB6Text\xB6<alice> " + text + "\xB6Stat\xB6*** alice Has Left Multi Server.");
    }
};

QTEST_MAIN(LongMessagesTest)
#include "tst_server_longmessages.moc"
