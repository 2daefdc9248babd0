// Where a received file may land, against a sender that chooses the name,
// the size and the moment: never through a link, never as a hidden file or
// one of the client's own, never in the program's folder, never larger than
// the free space, and never over an existing file the user chose to keep.

#include "client/transfer/core/transfertexts.h"
#include "tests/client/transfer/receiverrig.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

using namespace ReceiverTestRig;

namespace {

// Receives `content` under `name` with everything automatic, as a hostile
// sender would wish: accepted without a question, and overwriting.
bool receiveWhole(ReceiverRig &rig, const QString &name, const QByteArray &content)
{
    return rig.start() && rig.announce(content.size(), name) && rig.waitForMessage("ACCEPT_TRANSFER")
           && rig.connectData() && rig.sendContent(content)
           && (rig.data.socket->disconnectFromHost(), rig.closed->wait(kWaitMs));
}

} // namespace

class ReceiverFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksAreReplacedNeverFollowed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("autoOverwrite"); // else the user answers "overwrite"
        for (const char *kind : {"link to a file", "link to nothing yet", "link to a folder", "hard link"}) {
            QTest::addRow("%s, overwriting by itself", kind) << kind << true;
            QTest::addRow("%s, overwrite chosen", kind) << kind << false;
        }
    }

    // The offered name is a link in the save folder that leads outside it.
    // Whatever the link leads to stays as it was; the link itself gives way
    // to the received file.
    void linksAreReplacedNeverFollowed()
    {
        QFETCH(QString, kind);
        QFETCH(bool, autoOverwrite);
        ReceiverRig rig(receiverOptions(true, autoOverwrite));
        const QString outside = rig.dir.filePath("outside");
        const QString link = rig.folder + "/notes.txt";
        if (kind == "link to a folder")
            QVERIFY(QDir().mkpath(outside));
        else if (kind != "link to nothing yet")
            QVERIFY(writeFile(outside, "the user's own file"));
        if (kind == "hard link")
            QCOMPARE(::link(QFile::encodeName(outside).constData(), QFile::encodeName(link).constData()), 0);
        else
            QVERIFY(QFile::link(outside, link));

        const QByteArray content = randomBytes(20000, 9);
        QVERIFY(rig.start());
        QVERIFY(rig.announce(content.size(), "notes.txt"));
        if (!autoOverwrite) {
            QVERIFY(rig.existsQuestion->wait(kWaitMs));
            rig.receiver->answerExistingFile("notes.txt");
        }
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        QVERIFY(rig.connectData());
        QVERIFY(rig.sendContent(content));
        rig.data.socket->disconnectFromHost();
        QVERIFY(rig.closed->wait(kWaitMs));

        QCOMPARE(rig.pane.lines(), QStringList{"*** Transfer of notes.txt completed successfully."});
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(readFile(link), content);
        if (kind == "link to a folder")
            QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        else if (kind == "link to nothing yet")
            QVERIFY(!QFileInfo::exists(outside));
        else
            QCOMPARE(readFile(outside), QByteArray("the user's own file"));
        QCOMPARE(rig.savedFiles(), QStringList{"notes.txt"});
    }

    void ownFilesAreNeverReplaced_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("guarded"); // which part of OwnFiles names it
        QTest::newRow("settings") << "setup.cfg"
                                  << "file";
        QTest::newRow("settings in other letters") << "SETUP.CFG"
                                                   << "file";
        QTest::newRow("preferences not made yet") << "parlino.ini"
                                                  << "file";
        QTest::newRow("the program itself") << "parlino"
                                            << "file";
        QTest::newRow("the server's chat log") << "Multi.log"
                                               << "logs";
        QTest::newRow("a peer's chat log") << "carol.log"
                                           << "logs";
        QTest::newRow("anything in the program folder without a fallback") << "readme.txt"
                                                                           << "program folder";
    }

    // With AutoAccept and AutoOverwrite on, an offer named after one of the
    // client's own files is refused before anything is opened, and the file
    // keeps its content.
    void ownFilesAreNeverReplaced()
    {
        QFETCH(QString, offered);
        QFETCH(QString, guarded);
        ReceiverRig rig;
        ReceiverOptions options = receiverOptions(true, true);
        if (guarded == "file")
            options.ownFiles.files = {rig.folder + "/setup.cfg", rig.folder + "/parlino.ini", rig.folder + "/parlino"};
        else if (guarded == "logs")
            options.ownFiles.logFolder = rig.folder;
        else
            options.ownFiles.programFolder = rig.folder;
        rig.useOptions(options);
        for (const char *name : {"setup.cfg", "parlino", "Multi.log", "carol.log", "readme.txt"})
            QVERIFY(writeFile(rig.folder + "/" + QString::fromLatin1(name), "own"));

        QVERIFY(rig.start());
        QVERIFY(rig.announce(3, offered));
        QVERIFY(rig.closed->wait(kWaitMs));
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QVERIFY(!rig.sender()->messages.contains("ACCEPT_TRANSFER"));
        QCOMPARE(rig.pane.lines(),
                 QStringList({TransferText::ownFile(offered), "*** Transfer of " + offered + " Incomplete."}));
        QCOMPARE(rig.savedFiles(), QStringList({"carol.log", "Multi.log", "parlino", "readme.txt", "setup.cfg"}));
        for (const QString &name : rig.savedFiles())
            QCOMPARE(readFile(rig.folder + "/" + name), QByteArray("own"));
    }

    // Set to the program's own folder, received files go to the fallback
    // folder instead, and the pane says where.
    void programFolderSendsFilesToTheFallback()
    {
        ReceiverRig rig;
        const QString fallback = rig.dir.filePath("received");
        QVERIFY(QDir().mkpath(fallback));
        ReceiverOptions options = receiverOptions(true, false);
        options.ownFiles.programFolder = rig.folder;
        options.fallbackFolder = fallback;
        rig.useOptions(options);
        QCOMPARE(rig.receiver->saveFolder(), fallback);

        QVERIFY(receiveWhole(rig, "parlino", "#!/bin/sh\n"));
        QCOMPARE(rig.savedFiles(), QStringList());
        QCOMPARE(readFile(fallback + "/parlino"), QByteArray("#!/bin/sh\n"));
        QVERIFY(!(QFileInfo(fallback + "/parlino").permissions() & QFileDevice::ExeOwner));
        QCOMPARE(rig.pane.lines(), QStringList({TransferText::notInProgramFolder(rig.folder, fallback),
                                                "*** Transfer of parlino completed successfully."}));
    }

    // A size beyond the free space is refused before the user is asked, and
    // nothing is written.
    void largerThanTheFreeSpace()
    {
        ReceiverRig rig(receiverOptions(false, false));
        const qint64 size = QStorageInfo(rig.folder).bytesAvailable() + 1;
        QVERIFY(rig.start());
        QVERIFY(rig.announce(size, "huge.iso"));
        QVERIFY(rig.closed->wait(kWaitMs));
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QCOMPARE(rig.acceptQuestion->count(), 0);
        QCOMPARE(rig.pane.lines().size(), 2);
        QVERIFY2(rig.pane.lines().first().startsWith("*** huge.iso is ")
                     && rig.pane.lines().first().contains(rig.folder),
                 qPrintable(rig.pane.lines().first()));
        QCOMPARE(rig.pane.lines().last(), "*** Transfer of huge.iso Incomplete.");
        QCOMPARE(rig.savedFiles(), QStringList());
    }

    // "File Already Exists" closed without "OK": the existing file stays and
    // the sender hears a cancel.
    void keepingTheExistingFile()
    {
        ReceiverRig rig(receiverOptions(true, false));
        QVERIFY(writeFile(rig.folder + "/same.txt", "old content"));
        QVERIFY(rig.start());
        QVERIFY(rig.announce(100, "same.txt"));
        QVERIFY(rig.existsQuestion->wait(kWaitMs));
        rig.receiver->keepExistingFile();
        QCOMPARE(rig.closed->count(), 1);
        QVERIFY(rig.waitForMessage("CANCEL_TRANSFER"));
        QCOMPARE(rig.pane.lines(),
                 QStringList({TransferText::keptExisting("same.txt"), "*** Transfer of same.txt Incomplete."}));
        QCOMPARE(rig.savedFiles(), QStringList{"same.txt"});
        QCOMPARE(readFile(rig.folder + "/same.txt"), QByteArray("old content"));
    }

    // The bytes never go to the final name before the file is whole, and a
    // transfer that ends early leaves nothing behind.
    void nothingUnderTheNameWhileReceiving()
    {
        ReceiverRig rig;
        const QByteArray content = randomBytes(20000, 4);
        QVERIFY(rig.start());
        QVERIFY(rig.announce(content.size(), "big.bin"));
        QVERIFY(rig.waitForMessage("ACCEPT_TRANSFER"));
        QVERIFY(rig.connectData());
        QVERIFY(rig.sendContent(content, 16384));
        QVERIFY(!rig.savedFiles().contains("big.bin"));
        rig.receiver->cancel();
        QCOMPARE(rig.savedFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(ReceiverFilesTest)
#include "tst_transfer_receiver_files.moc"
