// The protocol's own ports and the real announcement pauses. These bind fixed
// ports, so CTest never runs them beside another test that does.

#include "client/transfer/core/filereceiver.h"
#include "client/transfer/core/filesender.h"
#include "tests/support/recordingpane.h"
#include "tests/support/transfertestsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TransferTest;

class FixedPortsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On 4445 and 4446 with the real one-second pauses, the receiver is asked
    // no sooner than three pauses after its control channel came up.
    void protocolPortsAndPacing()
    {
        QTemporaryDir dir;
        const QByteArray content = randomBytes(20000, 1);
        QVERIFY(writeFile(dir.filePath("a.bin"), content));
        QDir().mkpath(dir.filePath("in"));
        RecordingPane senderPane, receiverPane;
        FileSender sender({"a.bin", dir.filePath("a.bin"), "127.0.0.1", Transfer::ControlPort, "alice"},
                          ControlAdmission::ChatPeerOnly, &senderPane, 0, TransferTiming{});
        FileReceiver receiver("127.0.0.1", Transfer::ControlPort, receiverOptions(false, false, dir.filePath("in")),
                              &receiverPane, 0, TransferTiming{});
        QCOMPARE(sender.controlPort(), quint16(4445));
        QCOMPARE(receiver.dataPort(), quint16(4446));
        QSignalSpy asked(&receiver, &FileReceiver::acceptQuestion);
        QSignalSpy senderClosed(&sender, &FileSender::closed);
        QSignalSpy receiverClosed(&receiver, &FileReceiver::closed);

        QElapsedTimer sinceConnected;
        connect(&sender, &FileSender::stateChanged, this, [&](FileSender::State state) {
            if (state == FileSender::State::WaitingToSendSize)
                sinceConnected.start();
        });
        sender.start();
        receiver.start();
        QVERIFY(runUntil([&] { return asked.count() == 1; }, 20000));
        // Timers may fire a little early; three pauses are never much less than 3 s.
        QVERIFY2(sinceConnected.elapsed() >= 2800, qPrintable(QString::number(sinceConnected.elapsed())));
        receiver.answerAccept(true);
        QVERIFY(runUntil([&] { return senderClosed.count() == 1 && receiverClosed.count() == 1; }));
        QCOMPARE(readFile(dir.filePath("in/a.bin")), content);
    }

    // A window given port 0 takes the fallback control port, and the data
    // port after it.
    void fallbackPort()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("b.bin"), "hello"));
        QDir().mkpath(dir.filePath("in"));
        FileSender sender({"b.bin", dir.filePath("b.bin"), "127.0.0.1", 0, "alice"}, ControlAdmission::ChatPeerOnly,
                          nullptr, 0, fastTiming());
        FileReceiver receiver("127.0.0.1", 0, receiverOptions(true, false, dir.filePath("in")), nullptr, 0,
                              fastTiming());
        QCOMPARE(sender.controlPort(), quint16(43597));
        QCOMPARE(sender.dataPort(), quint16(43598));
        QCOMPARE(receiver.controlPort(), quint16(43597));
        QCOMPARE(receiver.dataPort(), quint16(43598));
        QSignalSpy senderClosed(&sender, &FileSender::closed);
        QSignalSpy receiverClosed(&receiver, &FileReceiver::closed);
        sender.start();
        receiver.start();
        QVERIFY(runUntil([&] { return senderClosed.count() == 1 && receiverClosed.count() == 1; }));
        QCOMPARE(readFile(dir.filePath("in/b.bin")), QByteArray("hello"));
    }
};

QTEST_GUILESS_MAIN(FixedPortsTest)
#include "tst_transfer_fixedports.moc"
