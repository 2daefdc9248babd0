/*
 * Connects one receiver to its window in both directions. The receiver's signals update the texts
 * and the bar, raise the questions and finally close the window through finish(). The user's
 * cancel, close and answers go back as calls on the receiver. Each question checks the receiver's
 * state before its dialog opens and the receiver's existence after it ends.
 */
#include "client/transfer/ui/frmreceive.h"

#include "client/transfer/core/filereceiver.h"
#include "client/transfer/ui/dlgaccept.h"
#include "client/transfer/ui/flrcexists.h"

#include <QPushButton>

namespace ClientUi {

FrmReceive::FrmReceive(FileReceiver *receiver, ModalShower showModal, QWidget *parent)
    : TransferWindow(parent)
    , m_receiver(receiver)
    , m_showModal(std::move(showModal))
{
    setObjectName(QStringLiteral("frmReceive"));
    receiver->setParent(this);

    setWindowTitle(receiver->caption());
    setStatusText(receiver->statusText());
    setPercentText(receiver->percentText());
    // The maximum goes before the value, because setProgressValue() clamps to it: with the maximum
    // still 0, a value of 500 would be stored as 0.
    setProgressMaximum(receiver->progressMaximum());
    setProgressValue(receiver->progressValue());

    connect(receiver, &FileReceiver::captionChanged, this, &FrmReceive::setWindowTitle);
    connect(receiver, &FileReceiver::statusTextChanged, this, &FrmReceive::setStatusText);
    connect(receiver, &FileReceiver::percentTextChanged, this, &FrmReceive::setPercentText);
    connect(receiver, &FileReceiver::progressMaximumChanged, this, &FrmReceive::setProgressMaximum);
    connect(receiver, &FileReceiver::progressChanged, this, &FrmReceive::setProgressValue);
    connect(receiver, &FileReceiver::closed, this, &FrmReceive::finish);
    // Queued: the dialogs run an event loop of their own, which must not run
    // inside the receiver's handling of a control message.
    connect(receiver, &FileReceiver::acceptQuestion, this, &FrmReceive::askAccept, Qt::QueuedConnection);
    connect(receiver, &FileReceiver::existsQuestion, this, &FrmReceive::askExistingFile, Qt::QueuedConnection);
    connect(cancelButton(), &QPushButton::clicked, receiver, &FileReceiver::cancel);
}

void FrmReceive::closeme()
{
    if (m_receiver)
        m_receiver->closeme();
}

// While a dialog is open anything may happen, this window's deletion
// included: everything needed afterwards is held in locals.
void FrmReceive::askAccept(const QString &nameOfFile)
{
    const QPointer<FileReceiver> receiver = m_receiver;
    // The call was queued, so the receiver may have moved on or gone since it asked; a question
    // that is out of date is dropped unseen.
    if (!receiver || receiver->state() != FileReceiver::State::AwaitingAcceptAnswer)
        return;
    const ModalShower showModal = m_showModal;
    // Made without a parent, so deleting this window does not delete the dialog with it. Should
    // something else delete it first, the QPointer is null and the delete below does nothing.
    const QPointer<DlgAccept> dialog =
        new DlgAccept({nameOfFile, receiver->userName(), receiver->hostIP(), receiver->sizeOfFile()});
    const bool accepted = showModal(*dialog) == QDialog::Accepted;
    delete dialog.data();
    if (receiver)
        receiver->answerAccept(accepted);
}

void FrmReceive::askExistingFile(const QString &nameOfFile)
{
    const QPointer<FileReceiver> receiver = m_receiver;
    if (!receiver || receiver->state() != FileReceiver::State::AwaitingNameAnswer)
        return;
    const ModalShower showModal = m_showModal;
    const QPointer<FlrcExists> dialog = new FlrcExists(nameOfFile);
    showModal(*dialog);
    // Read before the dialog is deleted. A dialog that is already gone counts as one closed
    // without an answer.
    const std::optional<QString> name = dialog ? dialog->fileName() : std::nullopt;
    delete dialog.data();
    if (!receiver)
        return;
    // Tests whether there is a name, not whether it is empty: a cleared box confirmed with OK
    // still goes to answerExistingFile().
    if (name)
        receiver->answerExistingFile(*name);
    else
        receiver->keepExistingFile();
}

} // namespace ClientUi
