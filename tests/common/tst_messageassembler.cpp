/*
 * Feeds reads of chosen sizes and times to an assembler and compares the messages that come out.
 * Time is passed in as a plain number, so nothing sleeps and no application object is needed. Each
 * table row separates what take() returns at once from what stays held until takeHeld() is called.
 */
#include "common/net/messageassembler.h"

#include <QTest>

namespace {

using Reads = QList<QPair<qint64, qsizetype>>; // (time in ms, bytes read)

constexpr qint64 kQuietMs = 50;
constexpr qsizetype kMax = 3000;
// One byte below the floor, the longest read that is still handed on at once when nothing is held.
constexpr qsizetype kShort = MessageAssembler::kSegmentFloorBytes - 1;
constexpr qsizetype kSegment = MessageAssembler::kSegmentFloorBytes;

} // namespace

// Reads of one connection put together into messages by time and size.
class MessageAssemblerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBecomeMessages_data()
    {
        QTest::addColumn<Reads>("reads");
        // Sizes of the messages handed on as each read is taken, and those
        // handed on when the connection has been quiet long enough.
        QTest::addColumn<QList<qsizetype>>("atOnce");
        QTest::addColumn<qsizetype>("whenQuiet");

        QTest::newRow("a short read is a message at once")
            << Reads{{0, kShort}} << QList<qsizetype>{kShort} << qsizetype(0);
        QTest::newRow("short reads apart are messages apart")
            << Reads{{0, 10}, {1, 20}} << QList<qsizetype>{10, 20} << qsizetype(0);
        QTest::newRow("a segment-long read waits for quiet") << Reads{{0, kSegment}} << QList<qsizetype>{} << kSegment;
        // The gaps are 30 and 49 ms, both under 50, so all three reads join into 2005 bytes. Quiet
        // is counted from the latest read, which makes the message due at 129.
        QTest::newRow("pieces inside the quiet time join")
            << Reads{{0, 1000}, {30, 1000}, {79, 5}} << QList<qsizetype>{} << qsizetype(2005);
        QTest::newRow("the largest message leaves as soon as it is whole")
            << Reads{{0, 1000}, {1, 2000}} << QList<qsizetype>{kMax} << qsizetype(0);
        // 6007 bytes give two messages of 3000 at once. The remaining 7 are held, although a read
        // of 7 bytes on its own would leave immediately.
        QTest::newRow("bytes past the largest message are the next message")
            << Reads{{0, 2 * kMax + 7}} << QList<qsizetype>{kMax, kMax} << qsizetype(7);
    }

    void readsBecomeMessages()
    {
        QFETCH(Reads, reads);
        QFETCH(QList<qsizetype>, atOnce);
        QFETCH(qsizetype, whenQuiet);

        MessageAssembler assembler({kMax, kQuietMs});
        QByteArray sent;
        QByteArray handedOn;
        QList<qsizetype> sizes;
        for (const auto &[atMs, size] : reads) {
            QByteArray bytes(size, Qt::Uninitialized);
            // The letters run on from one read to the next, so bytes lost or repeated at a join
            // show up in the final comparison.
            for (qsizetype i = 0; i < size; ++i)
                bytes[i] = char('a' + (sent.size() + i) % 26);
            sent += bytes;
            for (const QByteArray &message : assembler.take(bytes, atMs)) {
                sizes.append(message.size());
                handedOn += message;
            }
        }
        QCOMPARE(sizes, atOnce);
        QCOMPARE(assembler.isWaiting(), whenQuiet > 0);
        if (whenQuiet > 0)
            QCOMPARE(assembler.dueAtMs(), reads.last().first + kQuietMs);
        // Takes no time: the caller decides when the quiet period is over. It returns an empty
        // array when nothing is held, and leaves the assembler not waiting.
        const QByteArray held = assembler.takeHeld();
        QCOMPARE(held.size(), whenQuiet);
        QCOMPARE(handedOn + held, sent);
        QVERIFY(!assembler.isWaiting());
    }

    void aShortReadAfterAHeldOneJoinsIt()
    {
        MessageAssembler assembler({kMax, kQuietMs});
        QVERIFY(assembler.take(QByteArray(kSegment, 'a'), 0).isEmpty());
        QVERIFY(assembler.take("tail", 10).isEmpty());
        // The short read also moves the deadline, from 50 to 60.
        QCOMPARE(assembler.dueAtMs(), 10 + kQuietMs);
        QCOMPARE(assembler.takeHeld(), QByteArray(kSegment, 'a') + "tail");
    }
};

QTEST_APPLESS_MAIN(MessageAssemblerTest)
#include "tst_messageassembler.moc"
