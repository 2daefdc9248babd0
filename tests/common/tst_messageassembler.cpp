/*
 * Replays scripted reads of a connection through a MessageAssembler and checks where it ends each
 * message, when it hands it on and how it marks it. Time is a plain number passed in with each
 * call, so there is no socket, no timer and no real waiting. The table-driven test plays both the
 * socket and the reader's timer, and turns each message into a short text to compare with its row.
 * The three tests after it call the assembler directly to pin down when a held message falls due.
 */
#include "common/net/messageassembler.h"

#include <QTest>

namespace {

// One read of a connection: when, how many bytes, and whether the socket
// still held more than the read took.
struct Read
{
    qint64 atMs = 0;
    qsizetype bytes = 0;
    // When true, the read ended because its buffer was full, so its length says nothing about
    // where a segment or message ends.
    bool more = false;
};
using Reads = QList<Read>;

// Rows write this wait out as a number: a last read at 61 is due at 111.
constexpr qint64 kQuietMs = 50;
// Rows use this by name, except that the segment resent at 1000 joins its message only while this
// wait is longer than 1000.
constexpr qint64 kWaitMs = MessageAssembler::kUnfinishedWaitMs;
constexpr qsizetype kMax = Wire::MaxMessageLength;

// Segment payloads: MTU 576 and 1500 with TCP timestamps, and loopback.
constexpr qsizetype kMss576 = 524;
// 1500 less 20 bytes of IP header, 20 of TCP header and 12 of timestamps is 1448; 576 less the
// same 52 is 524.
constexpr qsizetype kMss1500 = 1448;
constexpr qsizetype kMssLoopback = 65483;

// "/msg bob " and 32,000 characters, and 1,400.
constexpr qsizetype kLongMsg = 9 + 32000;
// 1409 bytes are two segments of 524 and a short one of 361.
constexpr qsizetype kShortMsg = 9 + 1400;

// The marks come in a fixed order, cut before rest or after-long, and the expected strings must
// match it exactly.
QString describe(const MessageAssembler::Message &message, qint64 atMs)
{
    QString text = QStringLiteral("%1 @%2").arg(message.bytes.size()).arg(atMs);
    if (message.cut)
        text += QStringLiteral(" cut");
    if (message.follows == MessageAssembler::Follows::CutMessage)
        text += QStringLiteral(" rest");
    else if (message.follows == MessageAssembler::Follows::LongMessage)
        text += QStringLiteral(" after-long");
    return text;
}

} // namespace

// QTest keeps column values in its own typed storage, so Read must be a known metatype;
// QList<Read> then is one as well. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Read)

// Reads of one connection put together into messages by segment size, time
// and what the socket still holds, replayed as the reader's timer would:
// a held message is taken when it is due, unless a read comes first.
class MessageAssemblerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBecomeMessages_data()
    {
        QTest::addColumn<qsizetype>("segment");
        QTest::addColumn<Reads>("reads");
        // Each message handed on: "<bytes> @<when>", then " cut" when it was
        // handed on unfinished, " rest" when it begins inside a cut one,
        // " after-long" when it follows a long one closely.
        QTest::addColumn<QStringList>("handedOn");

        QTest::newRow("a short line is whole at once") << kMss1500 << Reads{{0, 100}} << QStringList{"100 @0"};
        QTest::newRow("short lines apart are messages apart")
            << kMss1500 << Reads{{0, 10}, {1, 20}} << QStringList{"10 @0", "20 @1"};
        QTest::newRow("unknown segment size: below the floor at once")
            << qsizetype(0) << Reads{{0, 535}} << QStringList{"535 @0"};
        QTest::newRow("unknown segment size: the floor waits for quiet")
            << qsizetype(0) << Reads{{0, 536}} << QStringList{"536 @50"};
        // 524 and then 1048 bytes are whole segments, so the gap of 60 does not end the message
        // although it exceeds the quiet time. The 300 bytes make a short segment, and quiet is
        // counted from there: 61 + 50 = 111.
        QTest::newRow("MSS 524: one full segment is no whole message")
            << kMss576 << Reads{{0, 524}, {60, 524}, {61, 300}} << QStringList{"1348 @111"};
        QTest::newRow("MSS 524: 1,400 characters with the middle segment resent")
            << kMss576 << Reads{{0, 524}, {230, kShortMsg - 524}} << QStringList{"1409 @280"};
        // The last read is 569 bytes, one full segment and 45 more. That short end brings the wait
        // down to the quiet time: 215 + 50 = 265.
        QTest::newRow("MSS 524: 32,000 characters in flights a Wi-Fi round trip apart")
            << kMss576 << Reads{{0, 10 * 524}, {70, 20 * 524}, {140, 30 * 524}, {215, kLongMsg - 60 * 524}}
            << QStringList{"32009 @265"};
        QTest::newRow("MSS 1448: 32,000 characters in flights a Wi-Fi round trip apart")
            << kMss1500 << Reads{{0, 10 * 1448}, {70, 10 * 1448}, {140, kLongMsg - 20 * 1448}}
            << QStringList{"32009 @190"};
        QTest::newRow("MSS 1448: a lost segment resent a second later")
            << kMss1500 << Reads{{0, 10 * 1448}, {1000, kLongMsg - 10 * 1448}} << QStringList{"32009 @1050"};
        QTest::newRow("MSS 1448: nothing is judged while the socket holds more")
            << kMss1500 << Reads{{0, 8192, true}, {300, 8192, true}, {600, 8192, true}, {900, kLongMsg - 3 * 8192}}
            << QStringList{"32009 @950"};
        // 8192 is five segments and 952 bytes, which would look like a short end if the read had
        // not left more behind. Both reads together are exactly eight segments, so the message
        // waits the full time from 1 and goes out cut.
        QTest::newRow("MSS 1448: a read the buffer ended is no short segment")
            << kMss1500 << Reads{{0, 8192, true}, {1, 8 * 1448 - 8192}}
            << QStringList{QStringLiteral("11584 @%1 cut").arg(1 + kWaitMs)};
        QTest::newRow("MSS 1448: whole segments that stop are cut at the wait")
            << kMss1500 << Reads{{0, 2 * 1448}, {kWaitMs + 500, 100}}
            << QStringList{QStringLiteral("2896 @%1 cut").arg(kWaitMs),
                           QStringLiteral("100 @%1 rest").arg(kWaitMs + 500)};
        // 2448 is also 1448 + 1000, so counting from the first byte would find a short end.
        // Counted from after the 1000 bytes there is one full segment, which promises more.
        QTest::newRow("MSS 1448: after a short segment a new write counts from its start")
            << kMss1500 << Reads{{0, 1000}, {10, 1448}}
            << QStringList{QStringLiteral("2448 @%1 cut").arg(10 + kWaitMs)};
        QTest::newRow("loopback: a message written in three quick pieces is one")
            << kMssLoopback << Reads{{0, 10925}, {3, 10925}, {6, 10926}} << QStringList{"32776 @56"};
        // At this segment size a full segment earns only the quiet time, unlike the 524 bytes
        // above.
        QTest::newRow("loopback: whole segments say nothing of the end")
            << qsizetype(32768) << Reads{{0, 32768}} << QStringList{"32768 @50"};
        QTest::newRow("pieces further apart than the quiet time are messages apart")
            << kMss1500 << Reads{{0, 1000}, {100, 1000}} << QStringList{"1000 @50", "1000 @150 after-long"};
        QTest::newRow("a line long after a long message begins a message")
            << kMss1500 << Reads{{0, 1000}, {kWaitMs + 1000, 10}}
            << QStringList{"1000 @50", QStringLiteral("10 @%1").arg(kWaitMs + 1000)};
        // The 7 bytes over the limit are not handed on with the first part at 0; they wait for
        // quiet and are marked as its rest.
        QTest::newRow("the largest message leaves as soon as it is whole; what follows is its rest")
            << kMss1500 << Reads{{0, kMax + 7}} << QStringList{QStringLiteral("%1 @0 cut").arg(kMax), "7 @50 rest"};
    }

    void readsBecomeMessages()
    {
        QFETCH(qsizetype, segment);
        QFETCH(Reads, reads);
        QFETCH(QStringList, handedOn);

        MessageAssembler assembler({kMax, kQuietMs, kWaitMs});
        // Zero stands for a segment size that is not known.
        assembler.setSegmentBytes(segment);
        QByteArray sent;
        QByteArray received;
        QStringList described;
        const auto collect = [&](const MessageAssembler::Message &message, qint64 atMs) {
            described << describe(message, atMs);
            received += message.bytes;
        };
        for (const Read &read : reads) {
            // A message due at the very moment of a read is taken first, so the read does not join
            // it.
            while (assembler.isWaiting() && assembler.dueAtMs() <= read.atMs)
                collect(assembler.takeHeld(assembler.dueAtMs()), assembler.dueAtMs());
            QByteArray bytes(read.bytes, Qt::Uninitialized);
            // The letters run on from read to read: after 10 bytes the next read starts with k.
            // Lost, repeated or swapped bytes therefore show when the two streams are compared.
            for (qsizetype i = 0; i < read.bytes; ++i)
                bytes[i] = char('a' + (sent.size() + i) % 26);
            sent += bytes;
            // One read can complete a message and leave the start of another, so several may come
            // back, all with the time of this read.
            for (const MessageAssembler::Message &message : assembler.take(bytes, read.atMs, read.more))
                collect(message, read.atMs);
        }
        if (assembler.isWaiting()) {
            const qint64 due = assembler.dueAtMs();
            collect(assembler.takeHeld(due), due);
        }
        QCOMPARE(described, handedOn);
        // Cutting may divide the stream but must not change it: the parts joined again are what
        // was sent.
        QCOMPARE(received, sent);
        QVERIFY(!assembler.isWaiting());
    }

    void aShortReadAfterAHeldOneJoinsIt()
    {
        MessageAssembler assembler({kMax, kQuietMs, kWaitMs});
        assembler.setSegmentBytes(kMss1500);
        QVERIFY(assembler.take(QByteArray(600, 'a'), 0).isEmpty());
        // Four bytes alone would leave at once; behind held bytes they join them and restart the
        // quiet time.
        QVERIFY(assembler.take("tail", 10).isEmpty());
        QCOMPARE(assembler.dueAtMs(), 10 + kQuietMs);
        QCOMPARE(assembler.takeHeld(60).bytes, QByteArray(600, 'a') + "tail");
    }

    void aReadOfNothingJudgesTheHeldBytesAgain()
    {
        // The reader's timer found the socket holding more, which it has
        // read since: judged then, the message waits only the quiet time.
        MessageAssembler assembler({kMax, kQuietMs, kWaitMs});
        assembler.setSegmentBytes(kMss1500);
        // 3000 bytes are two segments and 104 more, a short end that cannot count while the socket
        // holds more.
        QVERIFY(assembler.take(QByteArray(3000, 'a'), 0, true).isEmpty());
        QCOMPARE(assembler.dueAtMs(), kWaitMs);
        QVERIFY(assembler.take({}, 5).isEmpty());
        // Quiet is counted from the bytes that came at 0, not from the empty read at 5, which
        // would give 55.
        QCOMPARE(assembler.dueAtMs(), kQuietMs);
    }

    void aSocketLeftUnreadIsWaitedForFromNow()
    {
        // Reading is paused with more in the socket: the wait starts anew
        // each time the owner finds it so, never already over.
        MessageAssembler assembler({kMax, kQuietMs, kWaitMs});
        assembler.setSegmentBytes(kMss1500);
        QVERIFY(assembler.take(QByteArray(3000, 'a'), 0, true).isEmpty());
        QVERIFY(assembler.take({}, 7000, true).isEmpty());
        // With more still in the socket, an empty read does move the start of the wait, here from
        // 0 to 7000.
        QCOMPARE(assembler.dueAtMs(), 7000 + kWaitMs);
    }
};

// No application object is made, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(MessageAssemblerTest)
#include "tst_messageassembler.moc"
