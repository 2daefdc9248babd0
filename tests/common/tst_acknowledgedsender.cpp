#include "common/net/acknowledgedsender.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <sys/socket.h>

namespace {

// Small enough that a large message cannot all be taken by a peer that
// does not read: what it has not taken stays unacknowledged.
constexpr int kPeerReceiveBufferBytes = 4096;
// Not a multiple of any buffer's size, so no read ends where it ends by chance.
constexpr qsizetype kLargeMessageBytes = 1024 * 1024 + 1001;
constexpr int kWaitMs = 10'000;

} // namespace

// A connection's messages leave one at a time, the next only once the peer
// has acknowledged the one before, so no two ever share a segment.
class AcknowledgedSenderTest : public QObject
{
    Q_OBJECT

    QTcpServer m_listener;
    std::unique_ptr<QTcpSocket> m_client;
    QTcpSocket *m_peer = nullptr;

    // The peer's reads, each as it came, until `total` bytes have come.
    bool readEverything(qsizetype total, QList<QByteArray> &reads)
    {
        qsizetype got = 0;
        return QTest::qWaitFor(
            [&] {
                if (m_peer->bytesAvailable() > 0) {
                    reads << m_peer->readAll();
                    got += reads.last().size();
                }
                return got >= total;
            },
            kWaitMs);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_listener.listen(QHostAddress::LocalHost));
        // Taken over by the accepted connection, before its window is set.
        const int bytes = kPeerReceiveBufferBytes;
        QCOMPARE(::setsockopt(int(m_listener.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes), 0);
        m_client = std::make_unique<QTcpSocket>();
        m_client->connectToHost(QHostAddress::LocalHost, m_listener.serverPort());
        QVERIFY(m_client->waitForConnected(kWaitMs));
        QVERIFY(m_listener.waitForNewConnection(kWaitMs));
        m_peer = m_listener.nextPendingConnection();
        QVERIFY(m_peer);
    }

    void cleanup()
    {
        m_client.reset();
        m_listener.close();
    }

    void aMessageWaitsUntilThePeerHasAcknowledgedThePreviousOne()
    {
        AcknowledgedSender sender(*m_client);
        const QByteArray large(kLargeMessageBytes, 'x');
        const QByteArray secret = "/msg carol secret";
        sender.send(large);
        sender.send(secret);
        // The peer reads nothing yet: the large message is still on its way.
        QCOMPARE(sender.waitingMessages(), 1);
        QVERIFY(!sender.isDrained());

        QSignalSpy drained(&sender, &AcknowledgedSender::drained);
        sender.reportWhenDrained();
        QList<QByteArray> reads;
        QVERIFY(readEverything(large.size() + secret.size(), reads));
        QCOMPARE(reads.join(), large + secret);
        // No read holds the end of one message and the start of the next.
        QCOMPARE(reads.last(), secret);
        QTRY_COMPARE_WITH_TIMEOUT(drained.size(), 1, kWaitMs);
        QVERIFY(sender.isDrained());
    }

    void aMessageOnItsOwnLeavesAtOnce()
    {
        AcknowledgedSender sender(*m_client);
        sender.send("hello");
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->bytesAvailable(), 5, kWaitMs);
        QCOMPARE(m_peer->readAll(), QByteArray("hello"));
        QTRY_VERIFY_WITH_TIMEOUT(sender.isDrained(), kWaitMs);
    }
};

QTEST_GUILESS_MAIN(AcknowledgedSenderTest)
#include "tst_acknowledgedsender.moc"
