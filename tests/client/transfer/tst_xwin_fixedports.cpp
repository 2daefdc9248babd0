// The send dialog offers on the protocol's own port: a file crosses through
// the windows on 4445 (control) and 4446 (data).

#include "client/transfer/core/filesender.h"
#include "client/transfer/ui/dlgsend.h"
#include "common/ui/filelistview.h"
#include "tests/support/clientrig.h"

#include <QPushButton>
#include <QTest>

using ClientUi::DlgSend;

using namespace XwinTest;

// Sends one file between two complete clients in one process, from the send dialog to the saved
// copy. The dialog's handler is set up first, then the sending window opens and the receiving side
// is started by hand. Both ports are fixed, so they must be free on the machine.
class TestXwinFixedPorts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendDialogUsesTheControlPort();
};

void TestXwinFixedPorts::sendDialogUsesTheControlPort()
{
    ClientRig sending;
    ClientRig receiving;
    QVERIFY(sending.connectChat());
    // Set before the offer arrives, so that no question holds up the transfer.
    receiving.settings.AutoAccept = "1";
    const QString saveFolder = receiving.dir.filePath("in");
    QVERIFY(QDir().mkpath(saveFolder));
    receiving.settings.FileSaveDirectory = saveFolder;
    // More than 8192 bytes, so the receiving client has to acknowledge a block before the last 808
    // follow.
    const QByteArray content = randomBytes(9000, 1);
    QVERIFY(writeFile(sending.path("fixed.bin"), content));

    // Registered beforehand, because openSendDialog() doesn't return while the dialog is open.
    ModalDriver::onNext([&](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSend *>(modal);
        if (!dialog || !selectFile(dialog->fileList(), "fixed.bin"))
            return modal->close(), void();
        dialog->okButton()->click();
    });
    sending.channels.openSendDialog();
    QCOMPARE(sending.channels.sendWindows().size(), 1);
    QCOMPARE(sending.channels.sendWindows().first()->sender()->controlPort(), quint16(4445));

    // What the chat dispatcher hands over for a peer's offer.
    receiving.channels.StartReceive("127.0.0.1", 4445);
    QCOMPARE(receiving.channels.receiveWindows().first()->receiver()->dataPort(), quint16(4446));
    QVERIFY(runUntil(
        [&] { return sending.channels.sendWindows().isEmpty() && receiving.channels.receiveWindows().isEmpty(); }));
    QCOMPARE(readFile(saveFolder + "/fixed.bin"), content);
    QVERIFY(sending.hasStatusLine("*** Transfer Complete. fixed.bin went to 127.0.0.1."));
}

QTEST_MAIN(TestXwinFixedPorts)
#include "tst_xwin_fixedports.moc"
