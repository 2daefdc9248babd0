// "Send Which File?": what OK does with no file, without a connection, and
// in a many-user session.

#include "client/transfer/ui/dlgaccept.h"
#include "client/transfer/ui/dlgsend.h"
#include "client/transfer/ui/flrcexists.h"
#include "common/ui/filelistview.h"
#include "common/ui/folderbrowser.h"
#include "tests/support/accessibletree.h"
#include "tests/support/clientrig.h"
#include "tests/support/loopbackpeer.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using ClientUi::DlgSend;

using namespace XwinTest;

class TestXwinSendDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okWithoutAFileKeepsTheDialogOpen();
    void okWhileNotConnectedRemembersTheFolder();
    void onlyAFolderSetupCfgCanHoldIsRemembered_data();
    void onlyAFolderSetupCfgCanHoldIsRemembered();
    void manyUserSessionNamesTheRecipient();
    void doubleClickOnAFileActsAsOk();
    void aDroppedFileOpensTheDialogAtIt();
    void everyDialogControlHasAName_data();
    void everyDialogControlHasAName();
    void acceptShowsTheOfferWhole();
};

void TestXwinSendDialog::everyDialogControlHasAName_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("send, one peer") << "send";
    QTest::newRow("send, many users") << "send many";
    QTest::newRow("accept") << "accept";
    QTest::newRow("file exists") << "exists";
}

// A screen reader finds every control of the transfer dialogs named.
void TestXwinSendDialog::everyDialogControlHasAName()
{
    QFETCH(QString, dialog);
    std::unique_ptr<QWidget> window;
    if (dialog.startsWith(u"send"))
        window = std::make_unique<DlgSend>(QDir::tempPath(), dialog == u"send many", QStringLiteral("alice"));
    else if (dialog == u"accept")
        window = std::make_unique<ClientUi::DlgAccept>(ClientUi::DlgAccept::Offer{"a.txt", "bob", "127.0.0.1", 20000});
    else
        window = std::make_unique<ClientUi::FlrcExists>(QStringLiteral("a.txt"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList unnamed = AccessibleTree::unnamedControls(*window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// Who offers and the size each fit on their line, however long the
// nickname: it is cut, and the line is never folded out of sight.
void TestXwinSendDialog::acceptShowsTheOfferWhole()
{
    ClientUi::DlgAccept dialog({"a.txt", QString(200, u'W'), "255.255.255.255", 1'099'511'627'776});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.fromLabel()->text(), "From " + QString(32, u'W') + QChar(0x2026) + " at 255.255.255.255");
    for (QLabel *line : {dialog.fromLabel(), dialog.sizeLabel()}) {
        QVERIFY2(line->width() >= line->fontMetrics().horizontalAdvance(line->text()), qPrintable(line->text()));
        QVERIFY(dialog.rect().contains(line->geometry()));
    }
}

void TestXwinSendDialog::okWithoutAFileKeepsTheDialogOpen()
{
    ClientRig client;
    QVERIFY(client.connectChat());
    QVERIFY(writeFile(client.path("a.txt"), "a"));

    // The handlers write to these by reference, which works because openSendDialog does not return
    // before they have run.
    QString noFileCaption;
    bool stillOpenAfterNotice = false;
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog)
            return modal->close(), void();
        // The notice is modal too and opens inside the click below, so its handler must be queued
        // before that click; queued afterwards, it would come too late to close the notice.
        ModalDriver::onNext(
            [&](QWidget *notice) {
                noFileCaption = notice->windowTitle();
                notice->close();
            },
            dialog);
        dialog->okButton()->click(); // returns once the notice has closed
        // Has to be read between the notice closing and the click on Cancel, which hides the
        // dialog in any case.
        stillOpenAfterNotice = dialog->isVisible();
        dialog->cancelButton()->click();
    });
    client.channels.openSendDialog();

    QCOMPARE(noFileCaption, QString("No File"));
    QVERIFY(stillOpenAfterNotice);
    QVERIFY(client.channels.sendWindows().isEmpty());
    QVERIFY(!client.chatReceived().contains("FileSendReq"));
}

// The chat is never connected here, so OK ends in a status line and no send window. The folder is
// stored all the same, which shows that remembering it does not depend on a connection.
void TestXwinSendDialog::okWhileNotConnectedRemembersTheFolder()
{
    ClientRig client;
    const QString folder = client.dir.filePath("outgoing");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/b.txt", "b"));

    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog)
            return modal->close(), void();
        dialog->browser()->openFolder(folder);
        // If the file is not listed, the dialog is rejected so that openSendDialog returns and the
        // checks below fail, instead of the test hanging in an open dialog.
        if (!selectFile(dialog->fileList(), "b.txt"))
            return dialog->reject();
        dialog->okButton()->click();
    });
    client.channels.openSendDialog();

    // The setting holds the platform's own separators, while the path built above uses forward
    // slashes, so it is converted before comparing.
    QCOMPARE(client.settings.SendDirectory, QDir::toNativeSeparators(folder));
    QVERIFY(client.channels.sendWindows().isEmpty());
    QVERIFY(client.pane.lines().contains("*** Not Connected."));
    const RecordingPane::Run *run = client.pane.appendOf("*** Not Connected.");
    QCOMPARE(run->colour, kServerColour);
    QVERIFY(run->bold);
    QVERIFY(!client.pane.appends().last().bold); // bold is off again afterwards
}

// The send folder is saved in setup.cfg, which holds Windows-1252 text: a
// folder with a letter outside it is not remembered (it would come back as
// "?"), and the pane says so; the file is offered all the same.
void TestXwinSendDialog::onlyAFolderSetupCfgCanHoldIsRemembered_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("remembered");
    QTest::newRow("ascii") << "outgoing" << false << true;
    QTest::newRow("latin letters") << "josé" << false << true;
    QTest::newRow("polish letters") << "bin-łódź" << false << false;
    QTest::newRow("polish letters, connected: the file is offered") << "bin-łódź" << true << false;
}

void TestXwinSendDialog::onlyAFolderSetupCfgCanHoldIsRemembered()
{
    QFETCH(QString, folderName);
    QFETCH(bool, connected);
    QFETCH(bool, remembered);
    ClientRig client;
    // Only the connected row gets as far as a listening send window, so only that row needs a free
    // pair of ports.
    if (connected) {
        QVERIFY(client.connectChat());
        client.channels.setFileControlPort(freePortPair());
    }
    // Kept because a folder that cannot be stored must leave the earlier setting untouched, not
    // clear it.
    const QString before = client.settings.SendDirectory;
    const QString folder = QDir::toNativeSeparators(client.dir.filePath(folderName));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/e.txt", "e"));

    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog)
            return modal->close(), void();
        dialog->browser()->openFolder(folder);
        if (!selectFile(dialog->fileList(), "e.txt"))
            return dialog->reject();
        dialog->okButton()->click();
    });
    client.channels.openSendDialog();

    QCOMPARE(client.settings.SendDirectory, remembered ? folder : before);
    // Only ł and ź are named: the ó of "bin-łódź" exists in Windows-1252 and so is not listed.
    const QString line =
        QString("*** Send Folder \"%1\" Is Not Remembered: setup.cfg Cannot Store Its Letters ł ź.").arg(folder);
    QCOMPARE(client.hasStatusLine(line), !remembered);
    if (connected) {
        // With one peer the request ends right after its second ¥; in a many-user session the
        // recipient's name follows there.
        QVERIFY(runUntil([&] { return client.chatReceived().endsWith("¥FileSendReq¥"); }));
        QCOMPARE(client.channels.sendWindows().size(), 1);
        client.channels.closeAll();
    }
}

// The recipient box starts with the pane's selection and takes no spaces;
// the offer names the recipient, and the send window takes whoever connects.
void TestXwinSendDialog::manyUserSessionNamesTheRecipient()
{
    ClientRig client;
    QVERIFY(client.connectChat());
    client.session().setMultiMode(true);
    // Set before the dialog opens, since the recipient box takes the selection as its starting
    // text.
    client.pane.setSelectedText("bob");
    const quint16 port = freePortPair();
    client.channels.setFileControlPort(port);
    QVERIFY(writeFile(client.path("c.txt"), "c"));

    bool recipientShown = false;
    QString proposed;
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog)
            return modal->close(), void();
        // isVisible() holds only while the dialog is on screen, so it is noted here and checked
        // later. A QVERIFY in the handler would return from the lambda alone and leave the dialog
        // open.
        recipientShown = dialog->recipientLabel()->isVisible() && dialog->recipientBox()->isVisible()
                         && dialog->recipientLabel()->text() == "Send To :";
        proposed = dialog->recipientBox()->text();
        dialog->recipientBox()->setFocus();
        // Puts the cursor at the end with nothing selected, so the keys add to the name: "bob" and
        // " by" give "bobby", as the box refuses the space.
        dialog->recipientBox()->end(false);
        QTest::keyClicks(dialog->recipientBox(), " by");
        if (!selectFile(dialog->fileList(), "c.txt"))
            return dialog->reject();
        dialog->okButton()->click();
    });
    client.channels.openSendDialog();

    QVERIFY(recipientShown);
    QCOMPARE(proposed, QString("bob"));
    QVERIFY(runUntil([&] { return client.chatReceived().endsWith("¥FileSendReq¥bobby"); }));
    QCOMPARE(client.channels.sendWindows().size(), 1);

    // Through a server the receiver is not the chat peer: here it connects
    // from another loopback address and is taken.
    LoopbackPeer receiver;
    QVERIFY(receiver.connectTo(port, "127.0.0.2"));
    // The file holds the single byte "c", hence the 1 after FILE_SIZE.
    QVERIFY(runUntil([&] { return Cp1252::decode(receiver.bytes).startsWith("FILE_SIZE1"); }));
    client.channels.closeAll();
}

// Uses real mouse events in place of the OK button, and expects the same result: the dialog closes
// and one send window opens for the chosen file.
void TestXwinSendDialog::doubleClickOnAFileActsAsOk()
{
    ClientRig client;
    QVERIFY(client.connectChat());
    client.channels.setFileControlPort(freePortPair());
    QVERIFY(writeFile(client.path("d.txt"), "d"));

    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog)
            return modal->close(), void();
        if (!selectFile(dialog->fileList(), "d.txt"))
            return dialog->reject();
        QListView *files = dialog->fileList();
        // visualRect answers in viewport coordinates, so the clicks below go to the viewport and
        // not to the list view itself.
        const QRect item = files->visualRect(files->currentIndex());
        // A double click arrives as a click followed by the double-click press.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, item.center());
        // Still visible means the double click was not taken as OK; rejecting lets openSendDialog
        // return, and the window count below then fails.
        if (dialog->isVisible())
            dialog->reject();
    });
    client.channels.openSendDialog();

    QCOMPARE(client.channels.sendWindows().size(), 1);
    QCOMPARE(client.channels.sendWindows().first()->windowTitle(), QString("Sending d.txt"));
    client.channels.closeAll();
}

// A file dropped on the main window: the dialog opens in its folder with it
// selected, as if the user had clicked it there.
void TestXwinSendDialog::aDroppedFileOpensTheDialogAtIt()
{
    ClientRig client;
    const QString folder = client.dir.filePath("dropped");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/a.txt", "a"));
    QVERIFY(writeFile(folder + "/b.txt", "b"));

    QString openAt;
    QString selected;
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog)
            return modal->close(), void();
        openAt = dialog->folder();
        // The list fills in the background; the file is selected once it is in.
        if (QTest::qWaitFor([&] { return !dialog->selectedFileName().isEmpty(); }, 10000))
            selected = dialog->selectedFileName();
        dialog->reject();
    });
    client.channels.openSendDialogFor(folder + "/b.txt");
    QCOMPARE(openAt, QDir::toNativeSeparators(folder));
    QCOMPARE(selected, QString("b.txt"));
}

QTEST_MAIN(TestXwinSendDialog)
#include "tst_xwin_senddialog.moc"
