#pragma once

#include "client/transfer/core/filesender.h"
#include "client/transfer/ui/transferwindow.h"

#include <QPointer>

namespace ClientUi {

// "frmSend": the send window of one outgoing file. It mirrors the sender's
// caption (which names the receiver's address once it has connected),
// status, percentage and progress; "Cancel" is the sender's cancel,
// the close box its closeme.
class FrmSend : public TransferWindow
{
    Q_OBJECT

public:
    // Takes the sender over (it becomes the window's child). Start the sender
    // once the window is shown, so the window sees every change.
    explicit FrmSend(FileSender *sender, QWidget *parent = nullptr);

    FileSender *sender() const { return m_sender; }

    void closeme() override;

private:
    QPointer<FileSender> m_sender;
};

} // namespace ClientUi
