// What the receiving side refuses or gives up on: sizes and names it cannot
// use, strangers, too much data, unreachable senders, silent peers and busy
// ports.

#include "client/transfer/core/transfertexts.h"
#include "tests/client/transfer/receiverrig.h"
#include "tests/support/loopbackpeer.h"
#include "tests/support/stucklistener.h"

using namespace ReceiverTestRig;

// Each test leads the receiver into one refusal, failure or time limit and then checks how it
// ends: closed is emitted, the pane gives the outcome, and the sender gets CANCEL_TRANSFER where
// the test has a working control channel to look at. Tests that got as far as a file name also
// look at the save folder, where nothing partial may remain.
class ReceiverGuardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesBadFileSize_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("letters") << "abc";
        QTest::newRow("negative") << "-5";
        QTest::newRow("empty") << "";
        QTest::newRow("leading blank") << " 12";
        QTest::newRow("trailing text") << "12kb";
        // Twenty digits, while the largest signed 64-bit value is 9223372036854775807, so the
        // conversion overflows and must count as a refusal rather than as some other size.
        QTest::newRow("beyond 64 bits") << "99999999999999999999";
    }

    void refusesBadFileSize()
    {
        QFETCH(QString, value);
        ReceiverRig rig;
        QVERIFY(rig.start());
        // Only the size is sent. The refusal has to come from this message alone, without waiting
        // for the name and user; the row "empty" sends just "FILE_SIZE".
        rig.sender()->send("FILE_SIZE" + value);
        QVERIFY(rig.closed->wait(kWaitMs));
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        // CANCEL_TRANSFER is the only message, so a bad size is not first acknowledged with
        // HelloSize.
        QCOMPARE(rig.sender()->messages, QStringList{"CANCEL_TRANSFER"});
        // No name has been announced yet, so the closing line falls back to "Transfer from" and
        // the address.
        QCOMPARE(rig.pane.lines(), QStringList({TransferText::BadFileSize, "*** Transfer from 127.0.0.1 Incomplete."}));
    }

    // Only the last component of an offered name is used, and only when it
    // can be a file in the save folder; nothing lands outside it.
    void offeredNames_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("plain") << "notes.txt"
                               << "notes.txt";
        QTest::newRow("climbs up") << "../../evil.txt"
                                   << "evil.txt";
        QTest::newRow("windows path") << "C:\\Windows\\win.ini"
                                      << "win.ini";
        // A drive letter needs no backslash to be cut off: the colon ends a component too, which
        // leaves "boot.ini".
        QTest::newRow("drive relative") << "d:boot.ini"
                                        << "boot.ini";
        QTest::newRow("hidden name") << ".profile"
                                     << ".profile";
        // The last component is what follows the final slash. Here that is nothing, and the
        // receiver must not fall back to "dir".
        QTest::newRow("folder only") << "dir/"
                                     << "";
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("dot dot after a folder") << "x/.."
                                                << "";
        // The literal is split because a hex escape takes every hex digit that follows: "\x01b"
        // would be the single character 0x1b instead of 0x01 and a "b".
        QTest::newRow("control character") << "a\x01"
                                              "b"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void offeredNames()
    {
        QFETCH(QString, offered);
        QFETCH(QString, stored);
        ReceiverRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, offered));
        if (stored.isEmpty()) {
            QVERIFY(rig.closed->wait(kWaitMs));
            QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
            QCOMPARE(rig.pane.lines().first(), TransferText::BadFileName);
            QCOMPARE(rig.savedFiles(), QStringList());
        } else {
            QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
            QVERIFY(rig.connectData());
            rig.data.sendBytes("abc");
            rig.data.socket->disconnectFromHost();
            QVERIFY(rig.closed->wait(kWaitMs));
            // The listing has to include hidden files for the ".profile" row to pass, so a stray
            // hidden file would also be caught here.
            QCOMPARE(rig.savedFiles(), QStringList{stored});
            QCOMPARE(readFile(rig.folder + "/" + stored), QByteArray("abc"));
        }
        QCOMPARE(rig.besideFolder(), QStringList{"save"});
    }

    void unusableNewNameCancels()
    {
        ReceiverRig rig;
        QVERIFY(writeFile(rig.folder + "/same.txt", "old"));
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, "same.txt"));
        // The rig's defaults accept by themselves but do not overwrite, so the first question to
        // come up is the one about the existing file.
        QVERIFY(rig.existsQuestion->wait(kWaitMs));
        // "sub/" has no last component. An unusable answer is not asked for again; it ends the
        // transfer at once, inside this call, and the existing file stays.
        rig.receiver->answerExistingFile("sub/");
        QCOMPARE(rig.closed->count(), 1);
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QCOMPARE(rig.pane.lines().first(), TransferText::BadFileName);
        QCOMPARE(readFile(rig.folder + "/same.txt"), QByteArray("old"));
    }

    // A hidden file or a folder of the offered name is something too: it is
    // never replaced without the question.
    void hiddenFileAndFolderCountAsExisting()
    {
        ReceiverRig rig;
        QVERIFY(writeFile(rig.folder + "/.hidden", "keep"));
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, ".hidden"));
        QVERIFY(rig.existsQuestion->wait(kWaitMs));

        // A folder needs its own rig, as the first one is left with its question unanswered.
        ReceiverRig folderRig;
        QVERIFY(QDir().mkpath(folderRig.folder + "/docs"));
        QVERIFY(folderRig.start());
        QVERIFY(folderRig.announce(3, "docs"));
        QVERIFY(folderRig.existsQuestion->wait(kWaitMs));
        // Keeping the name of a folder cannot work: the offer is cancelled.
        folderRig.receiver->answerExistingFile("docs");
        QCOMPARE(folderRig.closed->count(), 1);
        QVERIFY(folderRig.waitForMessage("CANCEL_TRANSFER"));
        QVERIFY(QFileInfo(folderRig.folder + "/docs").isDir());
    }

    // The data channel is taken only from the sender's address; a stranger is
    // turned away and the sender still gets through.
    void strangerOnDataPortIsTurnedAway()
    {
        ReceiverRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, "x.txt"));
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        LoopbackPeer stranger;
        QVERIFY(stranger.connectTo(rig.receiver->dataPort(), "127.0.0.2"));
        stranger.sendBytes("bad");
        QTRY_VERIFY_WITH_TIMEOUT(stranger.closedByOtherSide, kWaitMs);
        // The stranger must not use up the one data connection: the receiver is still waiting, and
        // "bad" must not appear in the stored file.
        QCOMPARE(rig.receiver->state(), FileReceiver::State::AwaitingData);
        QVERIFY(rig.connectData());
        rig.data.sendBytes("abc");
        rig.data.socket->disconnectFromHost();
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(readFile(rig.folder + "/x.txt"), QByteArray("abc"));
    }

    // More than announced: the file never gets more than announced, and the
    // transfer fails rather than keep a file that is not what was offered.
    void moreThanAnnounced()
    {
        ReceiverRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.announce(100, "x.txt"));
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        QVERIFY(rig.connectData());
        // 150 bytes against 100 announced. The test never closes the data connection, so the end
        // has to come from the receiver noticing the surplus 50.
        rig.data.sendBytes(QByteArray(150, 'z'));
        QVERIFY(rig.closed->wait(kWaitMs));
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QCOMPARE(rig.receiver->sizeOfFileSent(), qint64(100));
        QCOMPARE(rig.pane.lines(),
                 QStringList({TransferText::tooMuchData("x.txt"), "*** Transfer of x.txt Incomplete."}));
        QCOMPARE(rig.savedFiles(), QStringList());
    }

    void saveFolderMissing()
    {
        // Accepting is automatic, so the missing folder is the only obstacle. It must be found
        // before ACCEPT_TRANSFER goes out, or the sender would start on a file that has no place
        // to go.
        ReceiverRig rig({true, false, "/nonexistent-parlino-folder/sub"});
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, "x.txt"));
        QVERIFY(rig.closed->wait(kWaitMs));
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QVERIFY(!rig.sender()->messages.contains("ACCEPT_TRANSFER"));
        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of x.txt Incomplete."});
    }

    void controlConnectionRefused()
    {
        ReceiverRig rig; // nobody listens on the control port
        rig.receiver->start();
        // A failed start must not emit closed from inside start(). The wait below relies on that
        // too, as it sees only a signal that comes later.
        QCOMPARE(rig.closed->count(), 0);
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines(), QStringList({TransferText::cannotReachSender("127.0.0.1"),
                                                "*** Transfer from 127.0.0.1 Incomplete."}));
    }

    void controlConnectionNeverCompletes()
    {
        TransferTiming timing = fastTiming();
        // The limit is shortened to 300 ms, which must stay below kWaitMs. A connection that hangs
        // has to end with the same two lines as one that is refused.
        timing.controlConnectLimitMs = 300;
        ReceiverRig rig({true, false, {}}, timing);
        StuckListener stuck;
        QVERIFY(stuck.listen(rig.port));
        rig.receiver->start();
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines(), QStringList({TransferText::cannotReachSender("127.0.0.1"),
                                                "*** Transfer from 127.0.0.1 Incomplete."}));
    }

    void boundedWaits_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sender stops announcing") << 0 << "*** The file transfer with 127.0.0.1 stopped answering.";
        QTest::newRow("data connection never opens") << 1 << "*** Could not open the data connection with 127.0.0.1.";
        QTest::newRow("data stops flowing") << 2 << "*** The file transfer with 127.0.0.1 stopped answering.";
    }

    void boundedWaits()
    {
        QFETCH(int, stage);
        QFETCH(QString, reason);
        // Both limits are cut to 300 ms. Stage 0 and stage 2 run into the stall limit, stage 1
        // into the one for opening the data connection, which has its own reason line.
        TransferTiming timing = fastTiming();
        timing.stallLimitMs = 300;
        timing.dataConnectLimitMs = 300;
        ReceiverRig rig({true, false, {}}, timing);
        QVERIFY(rig.start());
        // One of three announcements is sent and then nothing, so the receiver has answered but
        // can never ask its question.
        if (stage == 0) {
            rig.sender()->send("FILE_SIZE10");
        } else {
            QVERIFY(rig.announce(10, "x.txt"));
            QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
            if (stage == 2) {
                QVERIFY(rig.connectData());
                // Five of ten bytes arrive and the connection stays open, so only the stall limit
                // can end it. The half file must be gone afterwards.
                rig.data.sendBytes("12345");
            }
        }
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines().first(), reason);
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QCOMPARE(rig.savedFiles(), QStringList());
    }

    void busyDataPort()
    {
        ReceiverRig rig;
        QTcpServer holder;
        // The port is taken before the receiver starts. The control port does listen, so the
        // failure can come only from the data port, whose number the pane line has to give.
        QVERIFY(holder.listen(QHostAddress::Any, rig.receiver->dataPort()));
        QVERIFY(rig.control.listen(rig.port));
        rig.receiver->start();
        QCOMPARE(rig.closed->count(), 0);
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines(), QStringList({TransferText::cannotListen(rig.receiver->dataPort()),
                                                "*** Transfer from 127.0.0.1 Incomplete."}));
    }
};

QTEST_GUILESS_MAIN(ReceiverGuardsTest)
#include "tst_transfer_receiver_guards.moc"
