// What the receiving side refuses or gives up on: sizes and names it cannot
// use, strangers, too much data, unreachable senders, silent or trickling
// peers and busy ports. Where the file may land is in
// tst_transfer_receiver_files.

#include "client/transfer/core/transfertexts.h"
#include "tests/client/transfer/receiverrig.h"
#include "tests/support/loopbackpeer.h"
#include "tests/support/stucklistener.h"

#include <QTimer>

using namespace ReceiverTestRig;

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
        QTest::addColumn<QString>("stored"); // empty: refused with `refusal`
        QTest::addColumn<QString>("refusal");
        QTest::newRow("plain") << "notes.txt"
                               << "notes.txt"
                               << "";
        QTest::newRow("climbs up") << "../../evil.txt"
                                   << "evil.txt"
                                   << "";
        QTest::newRow("windows path") << "C:\\Windows\\win.ini"
                                      << "win.ini"
                                      << "";
        QTest::newRow("drive relative") << "d:boot.ini"
                                        << "boot.ini"
                                        << "";
        QTest::newRow("hidden name") << ".profile"
                                     << "" << TransferText::hiddenName(".profile");
        QTest::newRow("hidden name behind a folder") << "home/.bashrc"
                                                     << "" << TransferText::hiddenName(".bashrc");
        QTest::newRow("folder only") << "dir/"
                                     << "" << TransferText::BadFileName;
        QTest::newRow("dot dot") << ".."
                                 << "" << TransferText::BadFileName;
        QTest::newRow("dot dot after a folder") << "x/.."
                                                << "" << TransferText::BadFileName;
        QTest::newRow("control character") << "a\x01"
                                              "b"
                                           << "" << TransferText::BadFileName;
        QTest::newRow("empty") << ""
                               << "" << TransferText::BadFileName;
    }

    void offeredNames()
    {
        QFETCH(QString, offered);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        ReceiverRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, offered));
        if (stored.isEmpty()) {
            QVERIFY(rig.closed->wait(kWaitMs));
            QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
            QCOMPARE(rig.pane.lines().first(), refusal);
            QCOMPARE(rig.savedFiles(), QStringList());
        } else {
            QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
            QVERIFY(rig.connectData());
            rig.data.sendBytes("abc");
            rig.data.socket->disconnectFromHost();
            QVERIFY(rig.closed->wait(kWaitMs));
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

    // A folder of the offered name is something too: it is never replaced
    // without the question.
    void folderCountsAsExisting()
    {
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
        ReceiverRig rig(receiverOptions(true, false, "/nonexistent-parlino-folder/sub"));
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
        timing.controlConnectLimitMs = 300;
        ReceiverRig rig(receiverOptions(true, false), timing);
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
        QTest::newRow("sender stops announcing") << 0 << "*** The file offer from 127.0.0.1 did not arrive in time.";
        QTest::newRow("sender trickles messages") << 3 << "*** The file offer from 127.0.0.1 did not arrive in time.";
        QTest::newRow("data connection never opens") << 1 << "*** Could not open the data connection with 127.0.0.1.";
        QTest::newRow("data stops flowing") << 2 << "*** The file transfer with 127.0.0.1 stopped answering.";
    }

    void boundedWaits()
    {
        QFETCH(int, stage);
        QFETCH(QString, reason);
        TransferTiming timing = fastTiming();
        timing.stallLimitMs = 300;
        timing.dataConnectLimitMs = 300;
        timing.announcementLimitMs = 300;
        ReceiverRig rig(receiverOptions(true, false), timing);
        QVERIFY(rig.start());
        // Messages that come more often than any limit, and mean nothing.
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, rig.sender(), [&] { rig.sender()->send("FILE_MISC"); });
        if (stage == 0) {
            rig.sender()->send("FILE_SIZE10");
        } else if (stage == 3) {
            rig.sender()->send("FILE_SIZE10");
            trickle.start(50);
        } else {
            QVERIFY(rig.announce(10, "x.txt"));
            QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
            if (stage == 2) {
                QVERIFY(rig.connectData());
                rig.data.sendBytes("12345");
            }
        }
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(rig.pane.lines().first(), reason);
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QCOMPARE(rig.savedFiles(), QStringList());
    }

    // The data port is taken when the file is accepted, not before: an offer
    // that is still announced, or waits for the user, holds nothing another
    // offer needs, and nobody can connect to it.
    void dataPortOpensOnlyOnAcceptance()
    {
        ReceiverRig rig(receiverOptions(false, false));
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, "x.txt"));
        QVERIFY(rig.acceptQuestion->wait(kWaitMs));
        {
            QTcpServer other; // another offer's data port
            QVERIFY(other.listen(QHostAddress::Any, rig.receiver->dataPort()));
        }
        LoopbackPeer early;
        QVERIFY(!early.connectTo(rig.receiver->dataPort()));

        rig.receiver->answerAccept(true);
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        QVERIFY(rig.connectData());
        rig.data.sendBytes("abc");
        rig.data.socket->disconnectFromHost();
        QVERIFY(rig.closed->wait(kWaitMs));
        QCOMPARE(readFile(rig.folder + "/x.txt"), QByteArray("abc"));
    }

    // A data port that is taken when the file is accepted: the pane says so
    // and the sender hears a cancel.
    void busyDataPort()
    {
        ReceiverRig rig;
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::Any, rig.receiver->dataPort()));
        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, "x.txt"));
        QVERIFY(rig.closed->wait(kWaitMs));
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QVERIFY(!rig.sender()->messages.contains("ACCEPT_TRANSFER"));
        QCOMPARE(rig.pane.lines(), QStringList({TransferText::cannotListen(rig.receiver->dataPort()),
                                                "*** Transfer of x.txt Incomplete."}));
        QCOMPARE(rig.savedFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(ReceiverGuardsTest)
#include "tst_transfer_receiver_guards.moc"
