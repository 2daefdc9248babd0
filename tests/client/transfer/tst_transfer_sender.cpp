// The sending side against a scripted receiver on loopback: what goes over
// the control and data channels, in what order and in what blocks.

#include "client/transfer/core/filesender.h"
#include "client/transfer/core/transfertexts.h"
#include "tests/support/loopbacklistener.h"
#include "tests/support/loopbackpeer.h"
#include "tests/support/recordingpane.h"
#include "tests/support/stucklistener.h"
#include "tests/support/transfertestsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TransferTest;

namespace {

// Runs a real FileSender against a receiver that the tests play by hand over loopback sockets.
// SenderRig writes the file, picks the ports and builds the sender; a test then calls start(),
// connects the control channel, answers the size, user and file name announcements in turn and
// accepts, upon which the sender opens the data channel to the rig's listener. From there
// acknowledgements on the control channel release further blocks. Tests leave this path at a
// chosen step to cancel, fall silent, disconnect or join from a second address, then check the
// pane lines, the closed signal and what reached each socket.
constexpr Bgr kStatusColour = 0x123456;

// Holds both ends of one transfer. The member order matters: the sender is given the address of
// the pane, so the pane is declared first and destroyed after it, and the spies that watch the
// sender go before it does.
struct SenderRig
{
    QTemporaryDir dir;
    QByteArray content;
    quint16 port = 0;
    RecordingPane pane;
    std::unique_ptr<FileSender> sender;
    std::unique_ptr<QSignalSpy> closed;
    std::unique_ptr<QSignalSpy> progress;
    LoopbackPeer control;          // the receiver's control channel
    LoopbackListener dataListener; // the receiver's data port

    SenderRig(qint64 size, ControlAdmission admission = ControlAdmission::ChatPeerOnly,
              TransferTiming timing = fastTiming())
    {
        // The second argument follows from the size, 107 for a file of 100 bytes, so a row asks
        // for the same content on every run.
        content = randomBytes(size, quint32(size) + 7);
        const QString path = dir.filePath(QStringLiteral("payload.bin"));
        writeFile(path, content);
        // A pair, because the transfer needs a data port besides the control port.
        port = freePortPair();
        sender = std::make_unique<FileSender>(SendRequest{QStringLiteral("payload.bin"), path,
                                                          QStringLiteral("127.0.0.1"), port, QStringLiteral("alice")},
                                              admission, &pane, kStatusColour, timing);
        // Both spies exist before any test can call start(), so they count from the very first
        // signal.
        closed = std::make_unique<QSignalSpy>(sender.get(), &FileSender::closed);
        progress = std::make_unique<QSignalSpy>(sender.get(), &FileSender::progressChanged);
    }

    // The sender's end of the control channel, to know when it has read.
    QTcpSocket *senderControl() const { return sender->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly); }

    // Writes one message and returns once the sender has handled it.
    bool deliver(const QString &message)
    {
        // Looked up on each call, because there is no such socket until a receiver has connected;
        // deliver then fails at once instead of waiting.
        QTcpSocket *theirs = senderControl();
        if (!theirs)
            return false;
        // The spy has to be there before the message goes out. Qt runs slots in the order they
        // were connected, so a handler the sender attached earlier has finished by the time this
        // spy notes the signal.
        QSignalSpy read(theirs, &QTcpSocket::readyRead);
        control.send(message);
        return read.wait(kWaitMs);
    }

    bool waitForMessage(const QString &message)
    {
        // Searches everything received so far and removes nothing, so a message that came before
        // the call counts too and can be waited for again.
        return runUntil([&] { return control.messages.contains(message); }, kWaitMs);
    }

    // Connects, answers the three announcements and accepts.
    bool announceAndAccept()
    {
        // The sender connects to this port as soon as it is accepted, so the listener has to be up
        // before the answers start. The control connection below needs start() to have been
        // called.
        if (!dataListener.listen(sender->dataPort()))
            return false;
        if (!control.connectTo(port))
            return false;
        return answerAndAccept();
    }

    // On a connected control channel: answers the three announcements and
    // accepts, and waits for the data channel.
    bool answerAndAccept()
    {
        // Each answer waits for its own announcement, because the sender disregards an answer that
        // comes before its step. Since the search covers earlier messages, this also works when
        // the size was already seen by the test.
        if (!waitForMessage(QStringLiteral("FILE_SIZE") + QString::number(content.size())))
            return false;
        control.send(QStringLiteral("HelloSize"));
        if (!waitForMessage(QStringLiteral("USER_NAMEalice")))
            return false;
        control.send(QStringLiteral("HelloUser"));
        if (!waitForMessage(QStringLiteral("FILE_NAMEpayload.bin")))
            return false;
        control.send(QStringLiteral("ACCEPT_TRANSFER"));
        // Accepting makes the sender connect back, so success here means the data channel is open
        // and data() is no longer null.
        return runUntil([&] { return dataListener.first() != nullptr; }, kWaitMs);
    }

    // Null until the sender has opened the data channel.
    LoopbackPeer *data() const { return dataListener.first(); }

    // The block sizes, as the progress values grew.
    QList<qint64> blocks() const
    {
        // The signal carries the running total, so each block is the difference from the value
        // before. Totals of 8192, 16384 and 20000 give blocks of 8192, 8192 and 3616.
        QList<qint64> sizes;
        qint64 previous = 0;
        for (const QList<QVariant> &args : *progress) {
            sizes.append(args.at(0).toLongLong() - previous);
            previous = args.at(0).toLongLong();
        }
        return sizes;
    }
};

QList<qint64> expectedBlocks(qint64 size)
{
    // The block size depends on the whole file: 8192 bytes go out as sixteen blocks of 512, while
    // 8193 bytes go out as one block of 8192 and one of 1. An empty file gives an empty list.
    const qint64 block = size <= 8192 ? 512 : 8192;
    QList<qint64> sizes;
    for (qint64 sent = 0; sent < size; sent += block)
        sizes.append(qMin(block, size - sent));
    return sizes;
}

} // namespace

class SenderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsWholeFileInBlocks_data()
    {
        QTest::addColumn<qint64>("size");
        // The sizes sit on the edges: no bytes, a single short block, one full small block, the
        // last size with small blocks, the first with large ones, an exact multiple of 8192 and
        // one with a remainder.
        for (qint64 size : {0, 1, 512, 8192, 8193, 16384, 20000})
            QTest::newRow(qPrintable(QString::number(size))) << size;
        // Makes 2098386 bytes, that is 256 full blocks of 8192, each needing its acknowledgement,
        // and a last one of 1234.
        QTest::newRow("2 MB and a bit") << qint64(2 * 1024 * 1024 + 1234);
    }

    // The announcements go out in order, one at a time; the file goes out in
    // its blocks, and a larger file stops after every full 8192 bytes until
    // that exact count is acknowledged.
    void sendsWholeFileInBlocks()
    {
        QFETCH(qint64, size);
        SenderRig rig(size);
        rig.sender->start();
        QCOMPARE(rig.sender->statusText(), TransferText::WaitingOnReceiver);
        QVERIFY(rig.announceAndAccept());
        QCOMPARE(rig.control.messages.mid(0, 3),
                 QStringList({QStringLiteral("FILE_SIZE%1").arg(size), "USER_NAMEalice", "FILE_NAMEpayload.bin"}));

        LoopbackPeer *data = rig.data();
        qint64 acknowledged = 0;
        for (;;) {
            // Waits for either the end of the data channel or a new stop. The state alone is not
            // enough: after an acknowledgement is sent the sender stays in AwaitingAck until it
            // has read it, and without the comparison of counts the same stop would be taken
            // twice.
            QVERIFY(runUntil([&] {
                return data->closedByOtherSide
                       || (rig.sender->state() == FileSender::State::AwaitingAck
                           && rig.sender->sizeOfFileSent() > acknowledged);
            }));
            if (data->closedByOtherSide)
                break;
            // Stopped exactly at the next multiple, with nothing beyond it sent.
            acknowledged += 8192;
            // A file sent in small blocks must run through without a single stop.
            QVERIFY(size > 8192);
            QCOMPARE(rig.sender->sizeOfFileSent(), acknowledged);
            // The sender counts bytes before they have crossed the socket, so their arrival has to
            // be waited for.
            QVERIFY(runUntil([&] { return data->bytes.size() == acknowledged; }));
            rig.control.send(QStringLiteral("Got %1").arg(acknowledged));
        }
        // Integer division drops the remainder: 20000 gives 16384, so the last 3616 bytes need no
        // acknowledgement, while 16384 gives 16384, so there the final block needs one too.
        QCOMPARE(acknowledged, size > 8192 ? size / 8192 * 8192 : 0);
        QCOMPARE(data->bytes, rig.content);
        QCOMPARE(rig.blocks(), expectedBlocks(size));
        // The data channel can be seen to end before the sender reports itself closed, hence the
        // wait. The count must be exactly one.
        QTRY_COMPARE_WITH_TIMEOUT(rig.closed->count(), 1, kWaitMs);
        QCOMPARE(rig.pane.lines(), QStringList{TransferText::transferCompleteTo("payload.bin", "127.0.0.1")});
        QCOMPARE(rig.pane.appends().first().colour, kStatusColour);
        if (size > 0) {
            // One argument fills both places, as in "20000 of 20000 sent. 100%".
            QCOMPARE(rig.sender->statusText(), QStringLiteral("%1 of %1 sent. 100%").arg(size));
            QCOMPARE(rig.sender->percentText(), QStringLiteral("100%"));
        }
    }

    void progressTextsWhileSending()
    {
        SenderRig rig(20000);
        QSignalSpy texts(rig.sender.get(), &FileSender::statusTextChanged);
        rig.sender->start();
        QVERIFY(rig.announceAndAccept());
        QTRY_COMPARE_WITH_TIMEOUT(rig.sender->state(), FileSender::State::AwaitingAck, kWaitMs);
        // 8192 of 20000 is 40.96 percent, and the text shows 40: the fraction is cut off, not
        // rounded.
        QCOMPARE(rig.sender->statusText(), QStringLiteral("8192 of 20000 sent. 40%"));
        QCOMPARE(rig.sender->percentText(), QStringLiteral("40%"));
        QCOMPARE(rig.sender->progressMaximum(), qint64(20000));
    }

    // Only whole-message matches count, only at the step that asked; "Got"
    // messages are kept whole whatever follows.
    void recognisesOnlyExactAnswers_data()
    {
        QTest::addColumn<QString>("message");
        // What the sender keeps of the message: nothing for an answer it doesn't recognise, the
        // full text for one that begins with "Got".
        QTest::addColumn<QString>("endresult");
        QTest::newRow("lower case") << "hellosize"
                                    << "";
        QTest::newRow("trailing blank") << "HelloSize "
                                        << "";
        QTest::newRow("twice") << "HelloSizeHelloSize"
                               << "";
        QTest::newRow("answer of the next step") << "HelloUser"
                                                 << "";
        QTest::newRow("early accept") << "ACCEPT_TRANSFER"
                                      << "";
        QTest::newRow("got is kept whole") << "Got 12 and more"
                                           << "Got 12 and more";
        QTest::newRow("got without blank") << "Gotcha"
                                           << "Gotcha";
    }
    void recognisesOnlyExactAnswers()
    {
        QFETCH(QString, message);
        QFETCH(QString, endresult);
        SenderRig rig(100);
        rig.sender->start();
        QVERIFY(rig.control.connectTo(rig.port));
        QVERIFY(rig.waitForMessage("FILE_SIZE100"));
        // Returns after the sender has read the message, so the unchanged state below shows that
        // it was disregarded and not merely still on its way.
        QVERIFY(rig.deliver(message));
        QCOMPARE(rig.sender->state(), FileSender::State::AwaitingHelloSize);
        QCOMPARE(rig.sender->endresult(), endresult);
        // The real answer still moves it on.
        QVERIFY(rig.deliver("HelloSize"));
        QVERIFY(rig.waitForMessage("USER_NAMEalice"));
    }

    void waitsForTheExactAcknowledgement()
    {
        SenderRig rig(20000);
        rig.sender->start();
        QVERIFY(rig.announceAndAccept());
        QTRY_COMPARE_WITH_TIMEOUT(rig.sender->state(), FileSender::State::AwaitingAck, kWaitMs);
        // One too few, a trailing blank, a leading zero and a small letter. The second and third
        // hold the right number, so the answer has to match as text and not as a value.
        for (const QString wrong : {"Got 8191", "Got 8192 ", "Got 08192", "got 8192"}) {
            QVERIFY(rig.deliver(wrong));
            QCOMPARE(rig.sender->state(), FileSender::State::AwaitingAck);
        }
        // Not the last message sent: "got 8192" with a small letter doesn't count as a "Got"
        // message, so the one before it is still kept.
        QCOMPARE(rig.sender->endresult(), QStringLiteral("Got 08192"));
        QVERIFY(rig.deliver("Got 8192"));
        // The right answer releases exactly one more full block, from 8192 to 16384, where the
        // sender stops again.
        QTRY_COMPARE_WITH_TIMEOUT(rig.sender->sizeOfFileSent(), qint64(16384), kWaitMs);
    }

    void receiverCancels_data()
    {
        QTest::addColumn<bool>("whileSending");
        QTest::newRow("declined") << false;
        QTest::newRow("while sending") << true;
    }
    void receiverCancels()
    {
        QFETCH(bool, whileSending);
        SenderRig rig(30000);
        rig.sender->start();
        if (whileSending) {
            QVERIFY(rig.announceAndAccept());
            QTRY_COMPARE_WITH_TIMEOUT(rig.sender->state(), FileSender::State::AwaitingAck, kWaitMs);
        } else {
            // Spelled out step by step because the rig's helper would go on to accept. This stops
            // at the point where the receiver has the file name and has yet to decide.
            QVERIFY(rig.control.connectTo(rig.port));
            QVERIFY(rig.waitForMessage("FILE_SIZE30000"));
            rig.control.send("HelloSize");
            QVERIFY(rig.waitForMessage("USER_NAMEalice"));
            rig.control.send("HelloUser");
            QVERIFY(rig.waitForMessage("FILE_NAMEpayload.bin"));
        }
        rig.control.send("CANCEL_TRANSFER");
        // The cancellation is handled in the event loop, so closed can't have been emitted before
        // this wait begins.
        QVERIFY(rig.closed->wait(kWaitMs));
        QVERIFY(rig.sender->sendCanceled());
        QCOMPARE(rig.pane.lines(),
                 QStringList({TransferText::ReceiverCanceled, "*** Transfer of payload.bin Incomplete."}));
        QTRY_VERIFY_WITH_TIMEOUT(rig.control.closedByOtherSide, kWaitMs);
        if (whileSending) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.data()->closedByOtherSide, kWaitMs);
            // One block was out when the receiver cancelled, and no further one may follow.
            QCOMPARE(rig.data()->bytes.size(), 8192);
        }
        // The receiver already knows, so the sender must not send its own cancel message back.
        QCOMPARE(rig.control.messages.filter("CANC_TRAN"), QStringList());
    }

    void cancelButton_data()
    {
        QTest::addColumn<int>("stage");
        QTest::newRow("before the receiver connects") << 0;
        QTest::newRow("while announcing") << 1;
        QTest::newRow("while sending") << 2;
    }
    // Cancel tells a connected receiver and stops before the next block.
    void cancelButton()
    {
        // Stage 0 has no control channel, stage 1 a connected receiver that hasn't answered the
        // size, stage 2 a transfer stopped after its first block.
        QFETCH(int, stage);
        SenderRig rig(30000);
        rig.sender->start();
        if (stage == 1) {
            QVERIFY(rig.control.connectTo(rig.port));
            QVERIFY(rig.waitForMessage("FILE_SIZE30000"));
        } else if (stage == 2) {
            QVERIFY(rig.announceAndAccept());
            QTRY_COMPARE_WITH_TIMEOUT(rig.sender->state(), FileSender::State::AwaitingAck, kWaitMs);
        }
        rig.sender->cancel();
        // Checked without running the event loop: cancel() has to finish its closing steps before
        // it returns, pane line included.
        QCOMPARE(rig.closed->count(), 1);
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of payload.bin Incomplete."});
        if (stage > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.control.closedByOtherSide, kWaitMs);
            // The notice has to arrive although the channel is closed right behind it, and nothing
            // may come after it.
            QCOMPARE(rig.control.messages.last(), QStringLiteral("CANC_TRAN"));
        } else {
            // No one is listening any more.
            QVERIFY(!rig.control.connectTo(rig.port)
                    || runUntil([&] { return rig.control.closedByOtherSide; }, kWaitMs));
        }
        if (stage == 2) {
            // Acknowledging now sends nothing more.
            rig.control.send("Got 8192");
            // The late acknowledgement may meet a channel that is already gone. What counts is
            // that the data channel ends with the single block sent before the cancel.
            QTRY_VERIFY_WITH_TIMEOUT(rig.data()->closedByOtherSide, kWaitMs);
            QCOMPARE(rig.data()->bytes.size(), 8192);
        }
    }

    // Unlike cancel(), closeme() drops the channel without a CANC_TRAN. Comparing the whole
    // message list proves that nothing followed the first announcement.
    void closemeSendsNothing()
    {
        SenderRig rig(100);
        rig.sender->start();
        QVERIFY(rig.control.connectTo(rig.port));
        QVERIFY(rig.waitForMessage("FILE_SIZE100"));
        rig.sender->closeme();
        QTRY_VERIFY_WITH_TIMEOUT(rig.control.closedByOtherSide, kWaitMs);
        QCOMPARE(rig.control.messages, QStringList{"FILE_SIZE100"});
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of payload.bin Incomplete."});
    }

    void controlChannelLost()
    {
        SenderRig rig(100);
        rig.sender->start();
        QVERIFY(rig.control.connectTo(rig.port));
        QVERIFY(rig.waitForMessage("FILE_SIZE100"));
        // The receiver hangs up without a cancel message, so the pane gets the closing line alone,
        // with no reason before it.
        rig.control.socket->disconnectFromHost();
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of payload.bin Incomplete."});
    }

    // In a peer session the receiver is the chat peer: a stranger is turned
    // away and the peer can still connect. In a many-user session the first
    // comer is the receiver and the data channel goes to its address.
    void controlAdmission()
    {
        SenderRig peer(100, ControlAdmission::ChatPeerOnly);
        peer.sender->start();
        LoopbackPeer stranger;
        QVERIFY(stranger.connectTo(peer.port, "127.0.0.2"));
        QTRY_VERIFY_WITH_TIMEOUT(stranger.closedByOtherSide, kWaitMs);
        // Turning the stranger away must not use up the offer; the sender keeps waiting for its
        // peer.
        QCOMPARE(peer.sender->state(), FileSender::State::Listening);
        QVERIFY(peer.control.connectTo(peer.port));
        QVERIFY(peer.waitForMessage("FILE_SIZE100"));
        QVERIFY(stranger.messages.isEmpty());

        SenderRig multi(100, ControlAdmission::FirstComer);
        multi.sender->start();
        QVERIFY(multi.dataListener.listen(multi.sender->dataPort()));
        QVERIFY(multi.control.connectTo(multi.port, "127.0.0.2"));
        QVERIFY(multi.waitForMessage("FILE_SIZE100"));
        // The request said 127.0.0.1. The address of the first comer has replaced it, and the data
        // channel below must go there.
        QCOMPARE(multi.sender->hostIP(), QStringLiteral("127.0.0.2"));
        multi.control.send("HelloSize");
        QVERIFY(multi.waitForMessage("USER_NAMEalice"));
        multi.control.send("HelloUser");
        QVERIFY(multi.waitForMessage("FILE_NAMEpayload.bin"));
        multi.control.send("ACCEPT_TRANSFER");
        // Until the data channel opens data() is null, hence the check before it is used. 100
        // bytes fit in one small block, so the transfer ends without an acknowledgement.
        QTRY_VERIFY_WITH_TIMEOUT(multi.data() && multi.data()->closedByOtherSide, kWaitMs);
        QCOMPARE(multi.data()->localAddress, QStringLiteral("127.0.0.2"));
        QCOMPARE(multi.data()->bytes, multi.content);
    }

    // Through a server, whoever reaches the control port first is taken, and
    // a computer that keeps trying wins that race. The addressee connects as
    // soon as the offer reaches it, while the file is still being announced:
    // a second address then means one of the two is not the addressee, so
    // nobody gets the file, both are told, and the pane names both. The
    // first address again, or anyone once the announcement is over, changes
    // nothing.
    void raceForTheOffer_data()
    {
        QTest::addColumn<QString>("second"); // where the second connection comes from
        QTest::addColumn<int>("when");       // 0 before any announcement, 1 after the size, 2 after the name
        QTest::addColumn<bool>("sent");
        QTest::newRow("addressee connects after the winner, at once") << "127.0.0.3" << 0 << false;
        QTest::newRow("addressee connects while the winner is announced to") << "127.0.0.3" << 1 << false;
        QTest::newRow("the first comer's address again is only turned away") << "127.0.0.2" << 1 << true;
        QTest::newRow("after the announcement nobody can join") << "127.0.0.3" << 2 << true;
    }
    void raceForTheOffer()
    {
        QFETCH(QString, second);
        QFETCH(int, when);
        QFETCH(bool, sent);
        SenderRig rig(3000, ControlAdmission::FirstComer);
        rig.sender->start();
        QVERIFY(rig.dataListener.listen(rig.sender->dataPort()));
        QVERIFY(rig.control.connectTo(rig.port, "127.0.0.2"));
        LoopbackPeer late;
        // For 0 the second connection follows at once, without waiting to see whether the sender
        // has begun to announce.
        if (when >= 1)
            QVERIFY(rig.waitForMessage("FILE_SIZE3000"));
        if (when == 2) {
            rig.control.send("HelloSize");
            QVERIFY(rig.waitForMessage("USER_NAMEalice"));
            rig.control.send("HelloUser");
            QVERIFY(rig.waitForMessage("FILE_NAMEpayload.bin"));
            // Once the file name has gone out the port takes no more connections, so this fails at
            // connecting. It is tried before the accept, while the first receiver is still
            // deciding.
            QVERIFY(!late.connectTo(rig.port, second));
            rig.control.send("ACCEPT_TRANSFER");
        } else {
            // Connecting succeeds in both cases. Whether the newcomer ends the offer or is just
            // dropped depends on its address.
            QVERIFY(late.connectTo(rig.port, second));
        }

        if (!sent) {
            QVERIFY(rig.closed->wait(kWaitMs));
            // The message names the addresses in the order they connected, the first comer first.
            QCOMPARE(rig.pane.lines(),
                     QStringList({TransferText::severalReceivers("payload.bin", {"127.0.0.2", second}),
                                  "*** Transfer of payload.bin Incomplete."}));
            QTRY_VERIFY_WITH_TIMEOUT(rig.control.messages.contains("CANC_TRAN"), kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(late.messages.contains("CANC_TRAN") && late.closedByOtherSide, kWaitMs);
            // Neither of the two may get a data connection, let alone any bytes.
            QVERIFY(rig.dataListener.peers.isEmpty());
            return;
        }
        if (when == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(late.closedByOtherSide, kWaitMs);
            QVERIFY(late.messages.isEmpty());
            // Status and caption still name the first comer, so the dropped connection left no
            // trace in the window.
            QCOMPARE(rig.sender->statusText(), TransferText::waitingForAcceptFrom("127.0.0.2"));
            QCOMPARE(rig.sender->caption(), QStringLiteral("Sending payload.bin to 127.0.0.2"));
            // The size announcement was seen above but not answered, so the rest of the exchange
            // can run from its start.
            QVERIFY(rig.answerAndAccept());
        } else {
            // The accept was already sent above, so here only the data channel is waited for.
            QVERIFY(runUntil([&] { return rig.data() != nullptr; }));
        }
        // 3000 bytes go out in small blocks, so no acknowledgement is needed before the sender
        // closes.
        QTRY_VERIFY_WITH_TIMEOUT(rig.closed->count() == 1 && rig.data()->closedByOtherSide, kWaitMs);
        QCOMPARE(rig.data()->localAddress, QStringLiteral("127.0.0.2"));
        QCOMPARE(rig.data()->bytes, rig.content);
        QCOMPARE(rig.pane.lines(), QStringList{TransferText::transferCompleteTo("payload.bin", "127.0.0.2")});
    }

    // Every wait on the receiver ends by itself: the pane says why and the
    // window closes as incomplete, telling a connected receiver.
    void boundedWaits_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("receiver never connects") << 0 << "*** No receiver connected in time for payload.bin.";
        QTest::newRow("no answer to an announcement") << 1 << "*** The file transfer with 127.0.0.1 stopped answering.";
        QTest::newRow("no acknowledgement") << 2 << "*** The file transfer with 127.0.0.1 stopped answering.";
        QTest::newRow("data connection never opens") << 3 << "*** Could not open the data connection with 127.0.0.1.";
        QTest::newRow("receiver never decides") << 4 << "*** 127.0.0.1 did not accept payload.bin in time.";
    }
    void boundedWaits()
    {
        QFETCH(int, stage);
        QFETCH(QString, reason);
        TransferTiming timing = fastTiming();
        // All four limits are short, so whichever wait a stage reaches runs out soon. The reason
        // in the pane then shows which limit ended it.
        timing.receiverConnectLimitMs = 300;
        timing.stallLimitMs = 300;
        timing.dataConnectLimitMs = 300;
        timing.decisionLimitMs = 300;
        SenderRig rig(20000, ControlAdmission::ChatPeerOnly, timing);
        rig.sender->start();
        // Keeps the data port occupied for stages 3 and 4. In stage 3 the connection has to stay
        // pending until its limit; a port with no listener would refuse it at once, which
        // dataConnectionRefused covers.
        StuckListener stuckDataPort;
        if (stage == 1) {
            QVERIFY(rig.control.connectTo(rig.port));
        } else if (stage == 2) {
            // Answers come quickly here; only the acknowledgement is missing.
            QVERIFY(rig.announceAndAccept());
        } else if (stage >= 3) {
            QVERIFY(stuckDataPort.listen(rig.sender->dataPort()));
            QVERIFY(rig.control.connectTo(rig.port));
            QVERIFY(rig.waitForMessage("FILE_SIZE20000"));
            rig.control.send("HelloSize");
            QVERIFY(rig.waitForMessage("USER_NAMEalice"));
            rig.control.send("HelloUser");
            QVERIFY(rig.waitForMessage("FILE_NAMEpayload.bin"));
            // Stage 4 leaves the offer undecided. That wait has its own limit and its own message,
            // apart from the one for an unanswered announcement in stage 1.
            if (stage == 3)
                rig.control.send("ACCEPT_TRANSFER");
        }
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines(), QStringList({reason, "*** Transfer of payload.bin Incomplete."}));
        // In stage 0 no receiver ever connected, so there is nobody to tell.
        if (stage > 0)
            QTRY_VERIFY_WITH_TIMEOUT(rig.control.messages.contains("CANC_TRAN"), kWaitMs);
    }

    void dataConnectionRefused()
    {
        SenderRig rig(100);
        rig.sender->start();
        QVERIFY(rig.control.connectTo(rig.port));
        QVERIFY(rig.waitForMessage("FILE_SIZE100"));
        rig.control.send("HelloSize");
        QVERIFY(rig.waitForMessage("USER_NAMEalice"));
        rig.control.send("HelloUser");
        QVERIFY(rig.waitForMessage("FILE_NAMEpayload.bin"));
        rig.control.send("ACCEPT_TRANSFER"); // but nobody listens on the data port
        // A refused connection gives the same two lines as one that times out, here without any
        // shortened limit.
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines(), QStringList({"*** Could not open the data connection with 127.0.0.1.",
                                                "*** Transfer of payload.bin Incomplete."}));
    }

    // A second window on a port that is taken says so and closes, but never
    // from inside start().
    void busyControlPort()
    {
        SenderRig rig(100);
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::Any, rig.port));
        rig.sender->start();
        // start() returns before closed is emitted, so a caller can finish setting up the window
        // before it has to handle its end. The failure arrives through the event loop, in the wait
        // below.
        QCOMPARE(rig.closed->count(), 0);
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines(),
                 QStringList({TransferText::cannotListen(rig.port), "*** Transfer of payload.bin Incomplete."}));
    }

    void paneLinesKeepTheBoldState()
    {
        SenderRig rig(100);
        // Set before start(), so every line the sender writes has to leave the bold state as it
        // finds it while still using its own colour.
        rig.pane.setRunBold(true);
        rig.sender->start();
        rig.sender->cancel();
        // Without this check the loop below would pass even if no line had been written.
        QVERIFY(!rig.pane.appends().isEmpty());
        for (const RecordingPane::Run &run : rig.pane.appends()) {
            QVERIFY(run.bold);
            QCOMPARE(run.colour, kStatusColour);
        }
    }

    void unreadableFileEndsIncomplete()
    {
        SenderRig rig(100);
        // The sender already exists and still announces 100 bytes, so the missing file shows only
        // once the receiver has accepted and the data channel is open.
        QVERIFY(QFile::remove(rig.dir.filePath("payload.bin")));
        rig.sender->start();
        QVERIFY(rig.announceAndAccept());
        // The failure may come while announceAndAccept is still running, so the count is polled
        // instead of waiting for a new signal.
        QTRY_COMPARE_WITH_TIMEOUT(rig.closed->count(), 1, kWaitMs);
        QVERIFY(rig.pane.lines().filter(TransferText::TransferComplete).isEmpty());
        QVERIFY(rig.pane.lines().contains("*** Transfer of payload.bin Incomplete."));
    }
};

// No test here shows a window, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(SenderTest)
#include "tst_transfer_sender.moc"
