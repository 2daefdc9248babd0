#include "server/core/tcptransport.h"
#include "tests/support/serverfixture.h"

#include <QTcpSocket>
#include <QTest>

namespace {

const QByteArray kFloodText = "\xB6Text\xB6<flood> ";

} // namespace

// The way queued messages reach the system: each straight to it, and a
// message the system takes only in part finished before the next.
class SendPathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messagesTheSystemTakesOnlyInPartStillArriveWholeAndInOrder()
    {
        ServerLimits limits;
        limits.readBufferBytes = 64 * 1024;
        // Neither flood bound may step in: this is about the send path.
        limits.outboxHighWaterBytes = 64 * 1024 * 1024;
        limits.outboxLowWaterBytes = 32 * 1024 * 1024;
        limits.maxUnsentBytesPerClient = 64 * 1024 * 1024;
        ServerFixture fx(limits);
        fx.settings.preferences.floodLimits = false;
        QVERIFY(fx.start());
        TestClient *flood = fx.connectNamed("flood");
        QVERIFY(flood);

        // A reader that takes nothing for a while, behind a small send
        // buffer, so the system soon takes a message only in part.
        QTcpSocket reader;
        QByteArray received;
        connect(&reader, &QTcpSocket::readyRead, &reader, [&] {
            if (reader.readBufferSize() == 0)
                received += reader.readAll();
        });
        reader.connectToHost(QHostAddress::LocalHost, fx.port());
        QVERIFY(QTest::qWaitFor([&] { return received.contains("Welcome"); }, 10000));
        reader.write("/nick reader");
        QVERIFY(QTest::qWaitFor([&] { return received.contains("Current Users"); }, 10000));
        const qsizetype mark = received.size();
        QTcpSocket *serverSide = nullptr;
        int readerSlot = 0;
        for (int i = 1; i <= fx.slotTable().slotCount(); ++i) {
            QTcpSocket *s = TcpTransport::socketOf(fx.slotTable().at(i).socket);
            if (s && s->peerPort() == reader.localPort()) {
                serverSide = s;
                readerSlot = i;
            }
        }
        QVERIFY(serverSide);
        serverSide->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 8 * 1024);
        reader.setReadBufferSize(1);
        // A small window, so a long line soon fits only in part.
        reader.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);

        QByteArray sent;
        const auto sendLines = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const QByteArray line(32 * 1024, char('a' + i));
                sent += line;
                if (!fx.sendHandled(flood, line))
                    return false;
            }
            return true;
        };
        QVERIFY(sendLines(0, 8));
        // The system has taken a message for the reader only in part.
        QTRY_VERIFY_WITH_TIMEOUT(fx.slotTable().at(readerSlot).sendingOffset > 0, 30000);
        QVERIFY(fx.core().outboxes().hasFallenBehind(readerSlot));

        // More lines while it drains: none may overtake it or cut into it.
        reader.setReadBufferSize(0);
        received += reader.readAll();
        QVERIFY(sendLines(8, 14));
        QTRY_VERIFY_WITH_TIMEOUT(payloads(received.mid(mark), kFloodText).size() >= sent.size(), 30000);
        QCOMPARE(payloads(received.mid(mark), kFloodText), sent);
    }
};

QTEST_GUILESS_MAIN(SendPathTest)
#include "tst_server_sendpath.moc"
