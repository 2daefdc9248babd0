// A real sender and a real receiver talking to each other on loopback.

#include "client/transfer/core/filereceiver.h"
#include "client/transfer/core/filesender.h"
#include "client/transfer/core/transfertexts.h"
#include "tests/support/recordingpane.h"
#include "tests/support/transfertestsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TransferTest;

namespace {

struct PairRig
{
    // Members are destroyed in reverse order, so the spies go first, then the two endpoints, and
    // only then the panes they were given pointers to and the folder they work in. Keep the
    // endpoints declared below the panes.
    QTemporaryDir dir;
    QString inbox;
    QByteArray content;
    RecordingPane senderPane;
    RecordingPane receiverPane;
    std::unique_ptr<FileSender> sender;
    std::unique_ptr<FileReceiver> receiver;
    std::unique_ptr<QSignalSpy> senderClosed;
    std::unique_ptr<QSignalSpy> receiverClosed;
    std::unique_ptr<QSignalSpy> senderStates;

    PairRig(qint64 size, ReceiverOptions options = receiverOptions(true, false),
            ControlAdmission admission = ControlAdmission::ChatPeerOnly, quint16 port = freePortPair(),
            TransferTiming timing = fastTiming())
    {
        content = randomBytes(size, quint32(size));
        const QString path = dir.filePath(QStringLiteral("outgoing.bin"));
        writeFile(path, content);
        inbox = dir.filePath(QStringLiteral("inbox"));
        QDir().mkpath(inbox);
        options.saveFolder = inbox;
        sender = std::make_unique<FileSender>(SendRequest{QStringLiteral("outgoing.bin"), path,
                                                          QStringLiteral("127.0.0.1"), port, QStringLiteral("alice")},
                                              admission, &senderPane, BgrColour::Red, timing);
        receiver = std::make_unique<FileReceiver>(QStringLiteral("127.0.0.1"), port, options, &receiverPane,
                                                  BgrColour::Blue, timing);
        senderClosed = std::make_unique<QSignalSpy>(sender.get(), &FileSender::closed);
        receiverClosed = std::make_unique<QSignalSpy>(receiver.get(), &FileReceiver::closed);
        senderStates = std::make_unique<QSignalSpy>(sender.get(), &FileSender::stateChanged);
    }

    // The sender goes first because its side holds the control port that the receiver connects to.
    void start()
    {
        sender->start();
        receiver->start();
    }

    // Asks for exactly one closed signal from each side: a second one would keep the condition
    // false until the 60 second limit and fail the test. The limit covers a whole transfer, not a
    // single step.
    bool bothClosed() const
    {
        return runUntil([&] { return senderClosed->count() == 1 && receiverClosed->count() == 1; }, 60000);
    }

    // Counts the entries into AwaitingAck among all state changes recorded since construction;
    // each comparison adds 0 or 1.
    int acknowledgementWaits() const
    {
        int waits = 0;
        for (const QList<QVariant> &args : *senderStates)
            waits += args.at(0).value<FileSender::State>() == FileSender::State::AwaitingAck;
        return waits;
    }

    QStringList inboxFiles() const
    {
        return QDir(inbox).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

} // namespace

class PairTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsExactBytes_data()
    {
        QTest::addColumn<qint64>("size");
        for (qint64 size : {0, 1, 512, 8192, 8193, 16384, 20000})
            QTest::newRow(qPrintable(QString::number(size))) << size;
        QTest::newRow("3 MB and a bit") << qint64(3 * 1024 * 1024 + 4321);
    }
    void sendsExactBytes()
    {
        QFETCH(qint64, size);
        PairRig rig(size);
        rig.start();
        QVERIFY(rig.bothClosed());
        QCOMPARE(readFile(rig.inbox + "/outgoing.bin"), rig.content);
        QCOMPARE(rig.inboxFiles(), QStringList{"outgoing.bin"});
        QCOMPARE(rig.senderPane.lines(), QStringList{TransferText::transferCompleteTo("outgoing.bin", "127.0.0.1")});
        QCOMPARE(rig.receiverPane.lines(), QStringList{"*** Transfer of outgoing.bin completed successfully."});
        QCOMPARE(rig.receiverPane.appends().first().colour, BgrColour::Blue);
        QCOMPARE(rig.senderPane.appends().first().colour, BgrColour::Red);
        // One acknowledgement per full 8192 bytes of a larger file, none for a small one.
        const qint64 acks = size > 8192 ? size / 8192 : 0;
        QCOMPARE(rig.acknowledgementWaits(), int(acks));
        QCOMPARE(rig.sender->endresult(), acks ? QStringLiteral("Got %1").arg(acks * 8192) : QString());
        QCOMPARE(rig.sender->sizeOfFileSent(), size);
        QCOMPARE(rig.receiver->sizeOfFileSent(), size);
    }

    // The many-user form: the sender takes the first comer and sends the data
    // to that address.
    void firstComerSession()
    {
        PairRig rig(9000, receiverOptions(true, false), ControlAdmission::FirstComer);
        rig.start();
        QVERIFY(rig.bothClosed());
        QCOMPARE(readFile(rig.inbox + "/outgoing.bin"), rig.content);
    }

    void endsEarly_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QStringList>("senderLines");
        QTest::addColumn<QStringList>("receiverLines"); // empty: not checked
        const QString senderIncomplete = "*** Transfer of outgoing.bin Incomplete.";
        const QString receiverIncomplete = "*** Transfer of outgoing.bin Incomplete.";
        QTest::newRow("receiver declines") << "decline" << QStringList{TransferText::ReceiverCanceled, senderIncomplete}
                                           << QStringList{receiverIncomplete};
        QTest::newRow("sender cancels while receiver decides")
            << "sender-deciding" << QStringList{senderIncomplete}
            << QStringList{TransferText::SenderCanceled, receiverIncomplete};
        QTest::newRow("sender cancels while sending") << "sender-sending" << QStringList{senderIncomplete}
                                                      << QStringList{TransferText::SenderCanceled, receiverIncomplete};
        QTest::newRow("receiver cancels while receiving")
            << "receiver-sending" << QStringList{} << QStringList{receiverIncomplete};
    }
    // Either side can end the transfer at any stage; both report it as
    // incomplete and no file is left in the inbox.
    void endsEarly()
    {
        QFETCH(QString, who);
        QFETCH(QStringList, senderLines);
        QFETCH(QStringList, receiverLines);
        PairRig rig(1024 * 1024, receiverOptions(who.endsWith("sending"), false));
        if (who == "sender-sending" || who == "receiver-sending") {
            // Cancel from inside the transfer, once a few blocks are through.
            const bool bySender = who == "sender-sending";
            connect(rig.receiver.get(), &FileReceiver::progressChanged, rig.receiver.get(),
                    [&rig, bySender](qint64 value) {
                        if (value >= 5 * 8192) {
                            if (bySender)
                                rig.sender->cancel();
                            else
                                rig.receiver->cancel();
                        }
                    });
        }
        rig.start();
        if (who == "decline" || who == "sender-deciding") {
            QSignalSpy asked(rig.receiver.get(), &FileReceiver::acceptQuestion);
            QVERIFY(asked.wait(kWaitMs));
            if (who == "decline") {
                rig.receiver->answerAccept(false);
            } else {
                rig.sender->cancel();
                QVERIFY(rig.receiverClosed->wait(kWaitMs));
                rig.receiver->answerAccept(true); // too late: dropped
            }
        }
        QVERIFY(rig.bothClosed());
        if (!senderLines.isEmpty())
            QCOMPARE(rig.senderPane.lines(), senderLines);
        else
            QCOMPARE(rig.senderPane.lines().last(), QStringLiteral("*** Transfer of outgoing.bin Incomplete."));
        QCOMPARE(rig.receiverPane.lines(), receiverLines);
        QCOMPARE(rig.inboxFiles(), QStringList());
        QVERIFY(rig.sender->sizeOfFileSent() < rig.sender->sizeOfFile());
    }

    void renamedOnTheWay()
    {
        PairRig rig(12345);
        QVERIFY(writeFile(rig.inbox + "/outgoing.bin", "already here"));
        // Answers from inside the signal, so the transfer carries on under the new name without
        // the test stepping in. The existing file must keep its content, and the closing message
        // must use the new name.
        connect(rig.receiver.get(), &FileReceiver::existsQuestion, rig.receiver.get(),
                [&rig](const QString &) { rig.receiver->answerExistingFile("copy of outgoing.bin"); });
        rig.start();
        QVERIFY(rig.bothClosed());
        QCOMPARE(readFile(rig.inbox + "/outgoing.bin"), QByteArray("already here"));
        QCOMPARE(readFile(rig.inbox + "/copy of outgoing.bin"), rig.content);
        QCOMPARE(rig.receiverPane.lines(), QStringList{"*** Transfer of copy of outgoing.bin completed successfully."});
    }
};

QTEST_GUILESS_MAIN(PairTest)
#include "tst_transfer_pair.moc"
