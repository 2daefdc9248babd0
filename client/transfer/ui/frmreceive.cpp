#include "client/transfer/ui/frmreceive.h"

#include "client/transfer/core/filereceiver.h"
#include "client/transfer/ui/dlgaccept.h"
#include "client/transfer/ui/flrcexists.h"

#include <QPushButton>

frmReceive::frmReceive(FileReceiver *receiver, ModalShower showModal, QWidget *parent)
    : TransferWindow(parent)
    , m_receiver(receiver)
    , m_showModal(std::move(showModal))
{
    setObjectName(QStringLiteral("frmReceive"));
    receiver->setParent(this);

    setWindowTitle(receiver->caption());
    setStatusText(receiver->statusText());
    setPercentText(receiver->percentText());
    setProgressMaximum(receiver->progressMaximum());
    setProgressValue(receiver->progressValue());

    connect(receiver, &FileReceiver::captionChanged, this, &frmReceive::setWindowTitle);
    connect(receiver, &FileReceiver::statusTextChanged, this, &frmReceive::setStatusText);
    connect(receiver, &FileReceiver::percentTextChanged, this, &frmReceive::setPercentText);
    connect(receiver, &FileReceiver::progressMaximumChanged, this, &frmReceive::setProgressMaximum);
    connect(receiver, &FileReceiver::progressChanged, this, &frmReceive::setProgressValue);
    connect(receiver, &FileReceiver::closed, this, &frmReceive::finish);
    // Queued: the dialogs run an event loop of their own, which must not run
    // inside the receiver's handling of a control message.
    connect(receiver, &FileReceiver::acceptQuestion, this, &frmReceive::askAccept, Qt::QueuedConnection);
    connect(receiver, &FileReceiver::existsQuestion, this, &frmReceive::askExistingFile, Qt::QueuedConnection);
    connect(cancelButton(), &QPushButton::clicked, receiver, &FileReceiver::cancel);
}

void frmReceive::closeme()
{
    if (m_receiver)
        m_receiver->closeme();
}

// While a dialog is open anything may happen, this window's deletion
// included: everything needed afterwards is held in locals.
void frmReceive::askAccept(const QString &nameOfFile)
{
    const QPointer<FileReceiver> receiver = m_receiver;
    if (!receiver || receiver->state() != FileReceiver::State::AwaitingAcceptAnswer)
        return;
    const ModalShower showModal = m_showModal;
    const QPointer<dlgAccept> dialog = new dlgAccept(nameOfFile);
    const bool accepted = showModal(*dialog) == QDialog::Accepted;
    delete dialog.data();
    if (receiver)
        receiver->answerAccept(accepted);
}

void frmReceive::askExistingFile(const QString &nameOfFile)
{
    const QPointer<FileReceiver> receiver = m_receiver;
    if (!receiver || receiver->state() != FileReceiver::State::AwaitingNameAnswer)
        return;
    const ModalShower showModal = m_showModal;
    const QPointer<flrcexists> dialog = new flrcexists(nameOfFile);
    showModal(*dialog);
    const QString name = dialog ? dialog->fileName() : nameOfFile;
    delete dialog.data();
    if (receiver)
        receiver->answerExistingFile(name);
}
