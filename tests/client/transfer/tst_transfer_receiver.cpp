// The receiving side against a scripted sender on loopback: what it answers,
// what it stores where, and how it ends.

#include "client/transfer/core/transfertexts.h"
#include "tests/client/transfer/receiverrig.h"

using namespace ReceiverTestRig;

// Plays the sender by hand against a real receiver over loopback and checks the replies, the
// window texts, the pane lines and the save folder. Commands and replies travel on a control
// connection, reached through rig.sender(), while the file's bytes come over a second one,
// rig.data. A full run goes start, announce, wait for ACCEPT_TRANSFER, connectData, send the
// bytes, disconnect the data socket, wait for closed; the other tests leave this path at some
// point or add questions to it. Each test builds its own rig, so no state passes between them.
class ReceiverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storesFileAndAcknowledges_data()
    {
        QTest::addColumn<qint64>("size");
        // The sizes sit around the 8192-byte step of the "Got" replies: 8192 expects none, 8193
        // one, 16384 and 20000 two. The qint64 loop variable matters, because QTest insists that a
        // streamed value has exactly the column's type.
        for (qint64 size : {0, 1, 512, 8192, 8193, 16384, 20000})
            QTest::newRow(qPrintable(QString::number(size))) << size;
        // 2098386 bytes, which is 256 full steps and 1234 bytes more, so 256 "Got" replies are
        // expected.
        QTest::newRow("2 MB and a bit") << qint64(2 * 1024 * 1024 + 1234);
    }

    // The answers go out in order, "Got " only at each multiple of 8192 of a
    // larger file, and the file is stored whole under its name.
    void storesFileAndAcknowledges()
    {
        QFETCH(qint64, size);
        ReceiverRig rig;
        const QByteArray content = randomBytes(size, 11);
        QVERIFY(rig.start());
        QVERIFY(rig.announce(size, "report.txt"));
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        QCOMPARE(rig.receiver->caption(), QStringLiteral("Receiving report.txt"));
        QVERIFY(rig.connectData());
        QVERIFY(rig.sendContent(content));
        // Closing the data socket is what ends the transfer; Qt still sends bytes waiting in the
        // socket before it disconnects. The wait on closed has to follow directly, since a spy's
        // wait() reports just signals emitted after it is called.
        rig.data.socket->disconnectFromHost();
        QVERIFY(rig.closed->wait(kWaitMs));

        QStringList expected{"HelloSize", "HelloUser", "ACCEPT_TRANSFER"};
        // The loop alone would expect "Got 8192" for a file of exactly 8192 bytes, but such a file
        // is received without any, hence this extra condition.
        if (size > 8192) {
            for (qint64 count = 8192; count <= size; count += 8192)
                expected << QStringLiteral("Got %1").arg(count);
        }
        QCOMPARE(rig.sender()->messages, expected);
        QCOMPARE(rig.savedFiles(), QStringList{"report.txt"});
        QCOMPARE(readFile(rig.folder + "/report.txt"), content);
        QCOMPARE(rig.besideFolder(), QStringList{"save"});
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of report.txt completed successfully."});
        QCOMPARE(rig.pane.appends().first().colour, kStatusColour);
        // arg() replaces every occurrence of %1, so one argument fills both numbers: size 512
        // gives "512 of 512 Received. 100%". The text is not checked for an empty file.
        if (size > 0)
            QCOMPARE(rig.receiver->statusText(), QStringLiteral("%1 of %1 Received. 100%").arg(size));
        QCOMPARE(rig.receiver->userName(), QStringLiteral("bob"));
    }

    // The announcements may come in any order; each shows its status and the
    // question comes only once all three are known.
    void announcementsInAnyOrder()
    {
        // The two flags are automatic accept and automatic overwrite. With both off the receiver
        // has to ask, which lets the test see when the question comes.
        ReceiverRig rig(receiverOptions(false, false));
        QSignalSpy captions(rig.receiver.get(), &FileReceiver::captionChanged);
        QVERIFY(rig.start());
        QCOMPARE(rig.receiver->caption(), QStringLiteral("Receiving File"));
        QCOMPARE(rig.receiver->percentText(), QStringLiteral("0%"));

        // Keyword and value are sent as one string with no separator. The Windows path also checks
        // that just the last component, plan.doc, reaches the caption and the question.
        rig.sender()->send("FILE_NAMEc:\\docs\\plan.doc");
        // A file name gets no reply, unlike size and user name, so the test polls the status text
        // to learn that it has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(rig.receiver->statusText(), QStringLiteral("Received File Name"), kWaitMs);
        QCOMPARE(rig.receiver->caption(), QStringLiteral("Receiving plan.doc"));
        rig.sender()->send("USER_NAMEcarol");
        QVERIFY(rig.waitForMessage("HelloUser"));
        QCOMPARE(rig.receiver->statusText(), QStringLiteral("Received User Name"));
        QCOMPARE(rig.acceptQuestion->count(), 0);
        rig.sender()->send("FILE_SIZE42");
        QVERIFY(rig.waitForMessage("HelloSize"));
        QCOMPARE(rig.receiver->statusText(), QStringLiteral("Received File Size"));
        QCOMPARE(rig.receiver->progressMaximum(), qint64(42));
        // No wait is needed: the question has to be out by the time the sender sees HelloSize, the
        // reply to the last missing announcement.
        QCOMPARE(rig.acceptQuestion->count(), 1);
        QCOMPARE(rig.acceptQuestion->first().at(0).toString(), QStringLiteral("plan.doc"));
        // Of the three announcements, the name alone may change the caption.
        QCOMPARE(captions.count(), 1);
    }

    void declined()
    {
        ReceiverRig rig(receiverOptions(false, false));
        QVERIFY(rig.start());
        QVERIFY(rig.announce(10, "x.bin"));
        QVERIFY(rig.acceptQuestion->wait(kWaitMs));
        QCOMPARE(rig.receiver->state(), FileReceiver::State::AwaitingAcceptAnswer);
        rig.receiver->answerAccept(false);
        // Checked without running the event loop, so closed must be emitted inside answerAccept()
        // itself. A wait() here would miss it and time out. CANCEL_TRANSFER must still get out to
        // the sender after that.
        QCOMPARE(rig.closed->count(), 1);
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of x.bin Incomplete."});
        QCOMPARE(rig.savedFiles(), QStringList());
    }

    // Declining an empty file is no success either.
    void declinedEmptyFileIsIncomplete()
    {
        // With a size of 0, the bytes received equal the bytes announced from the start, so
        // comparing the two counts is not enough to call a transfer successful.
        ReceiverRig rig(receiverOptions(false, false));
        QVERIFY(rig.start());
        QVERIFY(rig.announce(0, "empty.txt"));
        QVERIFY(rig.acceptQuestion->wait(kWaitMs));
        rig.receiver->answerAccept(false);
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of empty.txt Incomplete."});
        QCOMPARE(rig.savedFiles(), QStringList());
    }

    void existingFile_data()
    {
        QTest::addColumn<bool>("autoAccept");
        QTest::addColumn<bool>("autoOverwrite");
        QTest::addColumn<QString>("answer");    // to the exists question; "-" when none is expected
        QTest::addColumn<QString>("stored");    // where the new content lands
        QTest::addColumn<QStringList>("files"); // the folder afterwards
        const QStringList both{"other.txt", "same.txt"};
        QTest::newRow("auto accept still asks, keep name") << true << false << "same.txt"
                                                           << "same.txt" << both;
        QTest::newRow("rename") << true << false << "new.txt"
                                << "new.txt" << QStringList{"new.txt", "other.txt", "same.txt"};
        // The user's answer names a second file that also exists. It is overwritten without a
        // further question, and the folder still holds the same two names.
        QTest::newRow("rename to another existing file") << true << false << "other.txt"
                                                         << "other.txt" << both;
        // The user's answer is cut to its last component just like an offered name, so
        // "../../new.txt" is stored as new.txt inside the save folder.
        QTest::newRow("rename with folder parts") << true << false << "../../new.txt"
                                                  << "new.txt" << QStringList{"new.txt", "other.txt", "same.txt"};
        QTest::newRow("auto overwrite asks nothing") << true << true << "-"
                                                     << "same.txt" << both;
        QTest::newRow("asked to accept first") << false << false << "same.txt"
                                               << "same.txt" << both;
    }

    // An existing name brings up the question unless overwriting is automatic;
    // the answer is not tested again, and an overwritten longer file ends
    // exactly as long as the new one.
    void existingFile()
    {
        QFETCH(bool, autoAccept);
        QFETCH(bool, autoOverwrite);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        QFETCH(QStringList, files);
        ReceiverRig rig(receiverOptions(autoAccept, autoOverwrite));
        const QByteArray old(5000, 'o');
        QVERIFY(writeFile(rig.folder + "/same.txt", old));
        QVERIFY(writeFile(rig.folder + "/other.txt", old));
        QSignalSpy captions(rig.receiver.get(), &FileReceiver::captionChanged);

        QVERIFY(rig.start());
        QVERIFY(rig.announce(100, "same.txt"));
        if (!autoAccept) {
            QVERIFY(rig.acceptQuestion->wait(kWaitMs));
            rig.receiver->answerAccept(true);
        }
        if (answer == "-") {
            QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
            QCOMPARE(rig.existsQuestion->count(), 0);
        } else {
            // Polls the count instead of calling wait(), because the question may already have
            // been raised inside answerAccept() above, and wait() would not see it.
            QTRY_COMPARE_WITH_TIMEOUT(rig.existsQuestion->count(), 1, kWaitMs);
            QCOMPARE(rig.existsQuestion->first().at(0).toString(), QStringLiteral("same.txt"));
            // Acceptance must be held back until the name is settled, since it is the sender's
            // signal to open the data connection.
            QVERIFY(!rig.sender()->messages.contains("ACCEPT_TRANSFER"));
            rig.receiver->answerExistingFile(answer);
            QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
            QCOMPARE(rig.receiver->caption(), "Receiving " + stored);
            QCOMPARE(captions.last().at(0).toString(), "Receiving " + stored);
        }
        const QByteArray content = randomBytes(100, 5);
        QVERIFY(rig.connectData());
        QVERIFY(rig.sendContent(content));
        // Every byte is in, but the old file stays until the sender closes.
        QTRY_COMPARE_WITH_TIMEOUT(rig.receiver->sizeOfFileSent(), qint64(100), kWaitMs);
        // new.txt is the one target that did not exist before, so here nothing may be there yet;
        // in the other rows the target must still hold its 5000 old bytes.
        if (stored == "new.txt")
            QVERIFY(!QFile::exists(rig.folder + "/new.txt"));
        else
            QCOMPARE(readFile(rig.folder + "/" + stored), old);
        rig.data.socket->disconnectFromHost();
        QVERIFY(rig.closed->wait(kWaitMs));
        // Counted again at the end to show that the answer raised no second question, even when it
        // named other.txt.
        QCOMPARE(rig.existsQuestion->count(), answer == "-" ? 0 : 1);
        QCOMPARE(readFile(rig.folder + "/" + stored), content);
        QCOMPARE(rig.savedFiles(), files);
        QCOMPARE(rig.besideFolder(), QStringList{"save"});
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of " + stored + " completed successfully."});
    }

    // Answers nobody asked for, or that come after the window closed, change
    // nothing and send nothing.
    void lateAnswersAreDropped()
    {
        ReceiverRig rig(receiverOptions(false, false));
        QVERIFY(rig.start());
        // Nothing has been announced yet, so neither answer has a question to belong to and the
        // state must stay Announcing.
        rig.receiver->answerAccept(true);
        rig.receiver->answerExistingFile("x");
        QCOMPARE(rig.receiver->state(), FileReceiver::State::Announcing);

        QVERIFY(rig.announce(10, "late.bin"));
        QVERIFY(rig.acceptQuestion->wait(kWaitMs));
        rig.sender()->send("CANC_TRAN");
        QVERIFY(rig.closed->wait(kWaitMs));
        rig.receiver->answerAccept(true);
        QCOMPARE(rig.receiver->state(), FileReceiver::State::Closed);
        // Once the control connection is seen to close, no further message can arrive, which makes
        // the exact list below conclusive. It holds no CANCEL_TRANSFER: a cancel that came from
        // the sender is not echoed back.
        QTRY_VERIFY_WITH_TIMEOUT(rig.sender()->closedByOtherSide, kWaitMs);
        QCOMPARE(rig.sender()->messages, QStringList({"HelloSize", "HelloUser"}));
        QCOMPARE(rig.pane.lines(), QStringList({TransferText::SenderCanceled, "*** Transfer of late.bin Incomplete."}));
        QCOMPARE(rig.savedFiles(), QStringList());
    }

    void endsEarly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("cancelSent");
        const QString incomplete = "*** Transfer of same.txt Incomplete.";
        QTest::newRow("data channel closed early") << "close" << QStringList{incomplete} << false;
        QTest::newRow("sender cancels") << "CANC_TRAN" << QStringList{TransferText::SenderCanceled, incomplete}
                                        << false;
        QTest::newRow("cancel button") << "cancel" << QStringList{incomplete} << true;
        // Unlike the cancel button, closeme() ends the transfer without telling the sender
        // CANCEL_TRANSFER; the sender just sees the connection close.
        QTest::newRow("window closed") << "closeme" << QStringList{incomplete} << false;
    }

    // However a transfer ends early, the existing file keeps its content and
    // no partial file is left in the folder.
    void endsEarly()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, lines);
        QFETCH(bool, cancelSent);
        ReceiverRig rig(receiverOptions(true, true));
        QVERIFY(writeFile(rig.folder + "/same.txt", "old content"));
        const QByteArray content = randomBytes(20000, 3);
        QVERIFY(rig.start());
        QVERIFY(rig.announce(content.size(), "same.txt"));
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        QVERIFY(rig.connectData());
        // Sends 16484 of the 20000 bytes: two full steps of 8192 and 100 bytes of a third. The
        // transfer is thus cut off in the middle of a step, with 3516 bytes still due.
        QVERIFY(rig.sendContent(content, 16384 + 100));
        QTRY_COMPARE_WITH_TIMEOUT(rig.receiver->sizeOfFileSent(), qint64(16484), kWaitMs);

        if (how == "close")
            rig.data.socket->disconnectFromHost();
        else if (how == "CANC_TRAN")
            rig.sender()->send("CANC_TRAN");
        else if (how == "cancel")
            rig.receiver->cancel();
        else
            rig.receiver->closeme();
        // The four ways differ in timing: cancel() and closeme() are direct calls that may emit
        // closed before they return, while the other two act through the network. Polling the
        // count covers both; wait() could miss the direct ones.
        QTRY_COMPARE_WITH_TIMEOUT(rig.closed->count(), 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(rig.sender()->closedByOtherSide, kWaitMs);
        QCOMPARE(rig.sender()->messages.contains("CANCEL_TRANSFER"), cancelSent);
        QCOMPARE(rig.pane.lines(), lines);
        QCOMPARE(rig.savedFiles(), QStringList{"same.txt"});
        QCOMPARE(readFile(rig.folder + "/same.txt"), QByteArray("old content"));
    }

    void lateAnnouncementsAreIgnored()
    {
        ReceiverRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, "x.txt"));
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        QVERIFY(rig.deliver("FILE_SIZE5"));
        QVERIFY(rig.deliver("FILE_NAMEother.txt"));
        // Had the late size of 5 been taken, closing after three bytes would leave the file
        // incomplete and x.txt would not be stored. The message list at the end also shows that
        // the late size got no second HelloSize.
        QCOMPARE(rig.receiver->sizeOfFile(), qint64(3));
        QVERIFY(rig.connectData());
        rig.data.sendBytes("abc");
        rig.data.socket->disconnectFromHost();
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.savedFiles(), QStringList{"x.txt"});
        QCOMPARE(rig.sender()->messages, QStringList({"HelloSize", "HelloUser", "ACCEPT_TRANSFER"}));
    }
};

// Runs the tests under a QCoreApplication, which gives the sockets an event loop without needing a
// display. The .moc file has to be included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(ReceiverTest)
#include "tst_transfer_receiver.moc"
