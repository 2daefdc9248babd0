#pragma once

#include "client/transfer/core/filereceiver.h"
#include "client/transfer/ui/modalshower.h"
#include "client/transfer/ui/transferwindow.h"

#include <QPointer>

namespace ClientUi {

// "frmReceive": the receive window of one incoming offer. It mirrors the
// receiver's caption, status, percentage and progress, and puts the
// receiver's two questions to the user: "Accept File?" and "File Already
// Exists", each modal over the main window.
//
// A question is asked from the event loop, never inside the receiver's own
// signal, and its answer goes back only to a receiver that still exists: the
// sender may cancel, and the window close, while the dialog is open.
class FrmReceive : public TransferWindow
{
    Q_OBJECT

public:
    // Takes the receiver over (it becomes the window's child). Start the
    // receiver once the window is shown, so the window sees every change.
    FrmReceive(FileReceiver *receiver, ModalShower showModal, QWidget *parent = nullptr);

    FileReceiver *receiver() const { return m_receiver; }

    void closeme() override;

private:
    void askAccept(const QString &nameOfFile);
    void askExistingFile(const QString &nameOfFile);

    QPointer<FileReceiver> m_receiver;
    ModalShower m_showModal;
};

} // namespace ClientUi
