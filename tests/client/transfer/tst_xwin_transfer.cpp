// A file through the send and receive windows over loopback, and the
// receiver's two questions.

#include "client/transfer/core/filesender.h"
#include "client/transfer/core/transfertexts.h"
#include "client/transfer/ui/dlgaccept.h"
#include "client/transfer/ui/dlgsend.h"
#include "client/transfer/ui/flrcexists.h"
#include "common/ui/filelistview.h"
#include "tests/support/clientrig.h"
#include "tests/support/loopbacklistener.h"
#include "tests/support/loopbackpeer.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using ClientUi::DlgAccept;
using ClientUi::DlgSend;
using ClientUi::FlrcExists;
using ClientUi::FrmReceive;
using ClientUi::FrmSend;

using namespace XwinTest;

namespace {

// A sender core on loopback, offering a file to the receiver under test.
struct BareSender
{
    // Members are destroyed in reverse order, so the sender goes first, before the pane it holds a
    // pointer to and the folder its file lies in. Keep sender declared last.
    QTemporaryDir dir;
    RecordingPane pane;
    std::unique_ptr<FileSender> sender;

    BareSender(const QString &name, const QByteArray &content, quint16 port)
    {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        sender = std::make_unique<FileSender>(SendRequest{name, path, QStringLiteral("127.0.0.1"), port, "bob"},
                                              ControlAdmission::ChatPeerOnly, &pane, kServerColour, fastTiming());
        // The sender starts as soon as the struct is built, so a test creates its BareSender
        // before it calls StartReceive() with the same port.
        sender->start();
    }
};

// Names without paths, hidden files included, so a partial file left behind under a hidden name
// would show up too. A folder that does not exist also gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Qt Test runs the private slots as tests and feeds a test from the _data slot of the same name.
// Tests that answer a dialog register a ModalDriver handler before the call that brings the dialog
// up. The handler copies what it sees into locals, and the checks come afterwards in the test
// body: a failing QVERIFY inside a lambda would leave just the lambda, not the test.
class TestXwinTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendAndReceiveThroughTheWindows();
    void acceptQuestion_data();
    void acceptQuestion();
    void existingFile_data();
    void existingFile();
    void answerAfterTheSenderCanceledIsDropped();
    void progressBeyondIntRange();
    void offerFloodOpensABoundedNumberOfWindows();
    void escapeCancelsAsTheCancelButtonDoes_data();
    void escapeCancelsAsTheCancelButtonDoes();
};

// The sender picks the file in "Send Which File?", the receiver accepts in
// "Accept File?", and the file arrives whole over the windows' channels.
void TestXwinTransfer::sendAndReceiveThroughTheWindows()
{
    // Two separate clients, each with its own folder and settings. Only the sending one joins a
    // chat, because its request goes out there; the receiving one is handed the address and port
    // directly through StartReceive().
    ClientRig sending;
    ClientRig receiving;
    QVERIFY(sending.connectChat());
    const quint16 port = freePortPair();
    // Zero counts as "no port found"; going on with it would make the later connection fail for an
    // unrelated reason.
    QVERIFY(port != 0);
    sending.channels.setFileControlPort(port);
    // With "0" the receiver asks before it takes a file. existingFile() uses "1" to get past this
    // question.
    receiving.settings.AutoAccept = "0";

    // Larger than one acknowledged block, with a short last block.
    const QByteArray content = randomBytes(20000, 7);
    QVERIFY(writeFile(sending.path("data.bin"), content));
    const QString saveFolder = receiving.dir.filePath("in");
    QVERIFY(QDir().mkpath(saveFolder));
    receiving.settings.FileSaveDirectory = saveFolder;

    QString dialogCaption;
    bool labelHidden = false;
    // Must be registered before openSendDialog(), which returns once the dialog is done: the lines
    // after it already read the captured values. The handler refers to locals of this test, so it
    // has to run before they go out of scope.
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        // An unexpected dialog is closed rather than left blocking the test; the captured values
        // then stay at their defaults and the checks below fail.
        if (!dialog)
            return modal->close(), void();
        dialogCaption = dialog->windowTitle();
        labelHidden = dialog->recipientLabel()->isHidden() && dialog->recipientBox()->isHidden();
        // Without a selected file the dialog is rejected, so no send window opens and the window
        // count below reports the failure.
        if (!selectFile(dialog->fileList(), "data.bin"))
            return dialog->reject();
        dialog->okButton()->click();
    });
    sending.channels.openSendDialog();

    QCOMPARE(dialogCaption, QString("Send Which File?"));
    QVERIFY(labelHidden); // a peer session names no recipient
    // Nothing follows the last ¥ in a peer session. In a many-user session the recipient's name
    // stands there, so endsWith() also proves that no name was added.
    QVERIFY(runUntil([&] { return sending.chatReceived().endsWith("¥FileSendReq¥"); }));
    QCOMPARE(sending.settings.SendDirectory, QDir::toNativeSeparators(sending.dir.path()));
    QCOMPARE(sending.channels.sendWindows().size(), 1);
    // A plain pointer, good only while the window is open. Once the transfer ends, the test asks
    // the list of windows instead.
    FrmSend *sendWindow = sending.channels.sendWindows().first();
    QCOMPARE(sendWindow->windowTitle(), QString("Sending data.bin"));
    QVERIFY(runUntil([&] { return sendWindow->compLabel()->text() == "Waiting On Receiver.."; }));

    QString offeredName;
    // Registered after the send dialog has used up the first handler, and before StartReceive()
    // can lead to the question.
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgAccept *>(modal);
        if (!dialog)
            return modal->close(), void();
        offeredName = dialog->fnamelabel()->text();
        dialog->okButton()->click();
    });
    receiving.channels.StartReceive("127.0.0.1", port);
    QCOMPARE(receiving.channels.receiveWindows().size(), 1);
    // The window deletes itself after the transfer; QPointer turns null at that moment, which the
    // last check of this test waits for.
    const QPointer<FrmReceive> receiveWindow = receiving.channels.receiveWindows().first();
    QCOMPARE(receiveWindow->windowTitle(), QString("Receiving File"));
    QVERIFY(runUntil([&] { return !offeredName.isEmpty(); }));
    QCOMPARE(offeredName, QString("data.bin"));
    // Once the receiver has connected, the send window names its address.
    QVERIFY(runUntil([&] { return sendWindow->windowTitle() == "Sending data.bin to 127.0.0.1"; }));
    QCOMPARE(sendWindow->compLabel()->text(), QString("Waiting For 127.0.0.1 To Accept Transfer..."));

    // Both sides have to finish before the file is read: while either window is still open, the
    // file may be incomplete or the final status line not yet written.
    QVERIFY(runUntil(
        [&] { return sending.channels.sendWindows().isEmpty() && receiving.channels.receiveWindows().isEmpty(); }));
    QCOMPARE(readFile(saveFolder + "/data.bin"), content);
    QVERIFY(sending.hasStatusLine("*** Transfer Complete. data.bin went to 127.0.0.1."));
    QVERIFY(receiving.hasStatusLine("*** Transfer of data.bin completed successfully."));
    // The windows are gone, not just hidden.
    QVERIFY(runUntil([&] { return receiveWindow.isNull(); }));
}

void TestXwinTransfer::acceptQuestion_data()
{
    // Either the object name of the button to press, which acceptQuestion() looks up with
    // findChild(), or "close" to close the dialog without a button. Renaming a button in the
    // dialog breaks these rows.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("received");
    QTest::newRow("Ok accepts") << "OKButton" << true;
    QTest::newRow("Cancel declines") << "CancelButton" << false;
    QTest::newRow("the close box declines") << "close" << false;
}

void TestXwinTransfer::acceptQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, received);

    ClientRig receiving;
    receiving.settings.AutoAccept = "0";
    const quint16 port = freePortPair();
    const QByteArray content = randomBytes(3000, 11);
    BareSender sending("notes.txt", content, port);

    QString okTip, cancelTip, from, size;
    bool okIsDefault = false;
    bool asked = false;
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgAccept *>(modal);
        if (!dialog)
            return modal->close(), void();
        // Tells a question that never appeared from one that showed wrong texts.
        asked = true;
        okTip = dialog->okButton()->toolTip();
        cancelTip = dialog->cancelButton()->toolTip();
        okIsDefault = dialog->okButton()->isDefault();
        from = dialog->fromLabel()->text();
        size = dialog->sizeLabel()->text();
        if (answer == "close")
            dialog->close();
        else
            dialog->findChild<QPushButton *>(answer)->click();
    });
    receiving.channels.StartReceive("127.0.0.1", port);

    // Waits for both ends, since the checks below read the sender's pane as well as the receiver's
    // folder and status lines.
    QVERIFY(runUntil([&] { return sending.sender->isClosed() && receiving.channels.receiveWindows().isEmpty(); }));
    QVERIFY(asked);
    QCOMPARE(okTip, QString("Accept File"));
    QCOMPARE(cancelTip, QString("Decline File"));
    QVERIFY(okIsDefault);
    // Who offers, by the name it gave and the address it comes from, and how much.
    QCOMPARE(from, QString("From bob at 127.0.0.1"));
    QCOMPARE(size, TransferText::sizeText(3000));
    if (received) {
        QCOMPARE(readFile(receiving.path("notes.txt")), content);
        QVERIFY(sending.pane.lines().contains("*** Transfer Complete. notes.txt went to 127.0.0.1."));
    } else {
        // Declining must leave no trace: the folder is empty, with no partial or zero-length file
        // under the offered name.
        QCOMPARE(filesIn(receiving.dir.path()), QStringList());
        QVERIFY(sending.pane.lines().contains("*** Receiver Canceled Send"));
        QVERIFY(receiving.hasStatusLine("*** Transfer of notes.txt Incomplete."));
    }
}

void TestXwinTransfer::existingFile_data()
{
    QTest::addColumn<QString>("typedName"); // empty: leave Text1 as it is
    QTest::addColumn<QString>("close");     // "OK", "Escape" or "close box"
    QTest::addColumn<QString>("savedAs");   // empty: nothing saved, the old file kept
    QTest::newRow("renamed") << "renamed.txt"
                             << "OK"
                             << "renamed.txt";
    QTest::newRow("OK overwrites") << ""
                                   << "OK"
                                   << "old.txt";
    QTest::newRow("Escape keeps the existing file") << ""
                                                    << "Escape"
                                                    << "";
    QTest::newRow("the close box keeps the existing file") << ""
                                                           << "close box"
                                                           << "";
    // A typed name counts only when confirmed with OK: after Escape, new.txt must not exist and
    // old.txt must be unchanged.
    QTest::newRow("Escape after typing a name keeps the existing file") << "new.txt"
                                                                        << "Escape"
                                                                        << "";
}

void TestXwinTransfer::existingFile()
{
    QFETCH(QString, typedName);
    QFETCH(QString, close);
    QFETCH(QString, savedAs);

    ClientRig receiving;
    // The offer is accepted without asking and overwriting is not automatic, so the one question
    // left is the one about the existing file.
    receiving.settings.AutoAccept = "1";
    receiving.settings.AutoOverwrite = "0";
    const QByteArray old = QByteArray(5000, 'o');
    QVERIFY(writeFile(receiving.path("old.txt"), old));
    const quint16 port = freePortPair();
    // Shorter than the file it may replace.
    const QByteArray content = randomBytes(1200, 3);
    BareSender sending("old.txt", content, port);

    QString prompt, preset, caption;
    int maxLength = 0;
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<FlrcExists *>(modal);
        if (!dialog)
            return modal->close(), void();
        caption = dialog->windowTitle();
        prompt = dialog->findChild<QLabel *>()->text();
        preset = dialog->nameBox()->text();
        maxLength = dialog->nameBox()->maxLength();
        if (!typedName.isEmpty()) {
            // The box already holds old.txt. Clearing it makes the typed text the whole name,
            // wherever the cursor or selection was.
            dialog->nameBox()->clear();
            QTest::keyClicks(dialog->nameBox(), typedName);
        }
        if (close == "OK")
            dialog->okButton()->click();
        else if (close == "Escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    receiving.channels.StartReceive("127.0.0.1", port);

    QVERIFY(runUntil([&] { return sending.sender->isClosed() && receiving.channels.receiveWindows().isEmpty(); }));
    QCOMPARE(caption, QString("File Already Exists"));
    QCOMPARE(prompt, QString("The File Being Received Already Exists! Rename The File, Or Click \"OK\" To Overwrite."));
    QCOMPARE(preset, QString("old.txt"));
    QCOMPARE(maxLength, 200);
    if (savedAs.isEmpty()) {
        QCOMPARE(filesIn(receiving.dir.path()), QStringList{"old.txt"});
        QCOMPARE(readFile(receiving.path("old.txt")), old);
        QVERIFY(receiving.hasStatusLine("*** The existing old.txt was kept. File Transfer being canceled."));
        QVERIFY(sending.pane.lines().contains("*** Receiver Canceled Send"));
        return;
    }
    // Compares the whole file. When OK overwrites, 1200 new bytes replace 5000 old ones; a file
    // that was not truncated would keep 3800 bytes of 'o' at its end and fail here.
    QCOMPARE(readFile(receiving.path(savedAs)), content);
    if (savedAs != "old.txt")
        QCOMPARE(readFile(receiving.path("old.txt")), old);
    QVERIFY(receiving.hasStatusLine("*** Transfer of " + savedAs + " completed successfully."));
}

// The sender cancels while "Accept File?" is open: the receive window closes
// under the dialog, and a late "Ok" opens no file and sends nothing.
void TestXwinTransfer::answerAfterTheSenderCanceledIsDropped()
{
    ClientRig receiving;
    receiving.settings.AutoAccept = "0";
    const quint16 port = freePortPair();
    BareSender sending("late.txt", randomBytes(100, 5), port);

    // Filled in after StartReceive() returns, and read by the handler when the question appears.
    // An unset QPointer is null as well, so a handler that ran earlier would mistake it for a
    // window already gone.
    QPointer<FrmReceive> window;
    bool windowGoneBeforeAnswer = false;
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgAccept *>(modal);
        if (!dialog)
            return modal->close(), void();
        sending.sender->cancel();
        // Runs events while the question is still open, so that the cancel message arrives and the
        // receive window is deleted before "Ok" is pressed.
        windowGoneBeforeAnswer = runUntil([&] { return window.isNull(); });
        // The dialog is used here after the receive window is gone, so it must not be destroyed
        // along with that window.
        dialog->okButton()->click();
    });
    receiving.channels.StartReceive("127.0.0.1", port);
    window = receiving.channels.receiveWindows().first();

    QVERIFY(runUntil([&] { return receiving.pane.lines().contains("*** Sender has canceled the file transfer."); }));
    // The handler holds references to this test's locals; waiting until no dialog is open makes
    // sure it has finished with them.
    QVERIFY(runUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    QVERIFY(windowGoneBeforeAnswer);
    QVERIFY(receiving.channels.receiveWindows().isEmpty());
    QCOMPARE(filesIn(receiving.dir.path()), QStringList());
    QVERIFY(receiving.hasStatusLine("*** Transfer of late.txt Incomplete."));
}

// Sizes count in 64 bits; the bar, which counts in int, is scaled.
void TestXwinTransfer::progressBeyondIntRange()
{
    ClientRig receiving;
    const quint16 port = freePortPair();
    // Plays the sender by hand, so a huge size can be announced without a file of that size.
    LoopbackListener control;
    QVERIFY(control.listen(port));
    receiving.channels.StartReceive("127.0.0.1", port);
    FrmReceive *window = receiving.channels.receiveWindows().first();
    QVERIFY(runUntil([&] { return control.first() != nullptr; }));

    // More than an int can hold (2,147,483,647). Cut to 32 bits it would become 705,032,704, which
    // the check for a bar maximum above 1,000,000,000 would catch.
    const qint64 size = 5'000'000'000;
    control.first()->send("FILE_SIZE" + QString::number(size));
    QVERIFY(runUntil([&] { return window->compLabel()->text() == "Received File Size"; }));
    // The window keeps the true size in bytes; the scaling concerns just the bar.
    QCOMPARE(window->progressMaximum(), size);
    QCOMPARE(window->progressBar()->minimum(), 0);
    QVERIFY(window->progressBar()->maximum() > 1'000'000'000);
    QCOMPARE(window->progressBar()->value(), 0);
    QCOMPARE(window->pctlabel()->text(), QString("0%"));

    window->cancelButton()->click();
    QVERIFY(runUntil([&] { return Cp1252::decode(control.first()->bytes).endsWith("CANCEL_TRANSFER"); }));
    QVERIFY(receiving.channels.receiveWindows().isEmpty());
}

// A peer or a server that sends offer after offer: a bounded number of
// receive windows opens, the rest are named in the pane, and a closed window
// makes room again.
void TestXwinTransfer::offerFloodOpensABoundedNumberOfWindows()
{
    ClientRig receiving;
    const quint16 port = freePortPair();
    LoopbackListener control; // holds every offer in its announcement
    QVERIFY(control.listen(port));
    // Has to stay above kMaxReceiveWindows, or no offer is turned away and the count of refusals
    // below tests nothing.
    constexpr int kOffers = 50;
    for (int offer = 0; offer < kOffers; ++offer)
        receiving.channels.StartReceive("127.0.0.1", port);
    const int open = ClientSideChannels::kMaxReceiveWindows;
    QCOMPARE(receiving.channels.receiveWindows().size(), open);
    QCOMPARE(receiving.pane.lines().count(TransferText::tooManyOffers("127.0.0.1", open)), kOffers - open);
    // The number of connections is expected to match the open windows, not the 50 offers.
    QVERIFY(runUntil([&] { return control.peers.size() == open; }));

    receiving.channels.receiveWindows().first()->cancelButton()->click();
    // The cancelled window leaves the list with some delay. A new offer made before that would
    // still meet a full list and be refused.
    QVERIFY(runUntil([&] { return receiving.channels.receiveWindows().size() == open - 1; }));
    receiving.channels.StartReceive("127.0.0.1", port);
    QCOMPARE(receiving.channels.receiveWindows().size(), open);
    receiving.channels.closeAll();
}

QTEST_MAIN(TestXwinTransfer)
#include "tst_xwin_transfer.moc"

void TestXwinTransfer::escapeCancelsAsTheCancelButtonDoes_data()
{
    QTest::addColumn<bool>("escape"); // else the "Cancel" button
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

// A send window waiting on a receiver that has connected: Escape cancels as
// "Cancel" does, telling the receiver (closing the window would not).
void TestXwinTransfer::escapeCancelsAsTheCancelButtonDoes()
{
    QFETCH(bool, escape);

    ClientRig sending;
    QVERIFY(sending.connectChat());
    const quint16 port = freePortPair();
    QVERIFY(port != 0);
    sending.channels.setFileControlPort(port);
    QVERIFY(writeFile(sending.path("data.bin"), randomBytes(5000, 3)));
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog)
            return modal->close(), void();
        if (!selectFile(dialog->fileList(), "data.bin"))
            return dialog->reject();
        dialog->okButton()->click();
    });
    sending.channels.openSendDialog();
    // The window is already listed when openSendDialog() returns, so first() below has something
    // to take.
    QCOMPARE(sending.channels.sendWindows().size(), 1);
    const QPointer<FrmSend> window = sending.channels.sendWindows().first();

    // Connects but does not answer the offer, which keeps the send window waiting.
    LoopbackPeer receiver;
    QVERIFY(receiver.connectTo(port));
    // The size announcement shows that the sender has taken the connection, so there is a receiver
    // to tell about the cancel. The messages are joined because FILE_SIZE is just the start of the
    // text.
    QVERIFY(runUntil([&] { return receiver.messages.join(QString()).contains("FILE_SIZE"); }));

    // Set up before the key press. Escape has to arrive as exactly one click of the "Cancel"
    // button, not as some other way of closing the window.
    QSignalSpy cancelled(window->cancelButton(), &QPushButton::clicked);
    if (escape) {
        // Qt delivers window shortcuts to the active window, so the window is activated and the
        // button focused before the key is sent.
        window->activateWindow();
        window->cancelButton()->setFocus();
        QTest::keyClick(window->cancelButton(), Qt::Key_Escape);
    } else {
        window->cancelButton()->click();
    }
    QCOMPARE(cancelled.size(), 1);
    // This contains() compares whole entries, unlike the joined search above: CANC_TRAN has to
    // arrive as a message of its own.
    QVERIFY(runUntil([&] { return receiver.messages.contains("CANC_TRAN"); }));
    QVERIFY(runUntil([&] { return sending.channels.sendWindows().isEmpty(); }));
    // Off the list, the window may be deleted already or hidden and still awaiting deletion; both
    // are accepted.
    QVERIFY(window.isNull() || !window->isVisible());
    QVERIFY(sending.hasStatusLine("*** Transfer of data.bin Incomplete."));
}
