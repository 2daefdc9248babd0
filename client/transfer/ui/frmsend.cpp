/*
 * Fills the window from the sender's present state, then lets the sender's signals carry later
 * changes in, while cancelling and closing go out as calls on the sender.
 */
#include "client/transfer/ui/frmsend.h"

#include "client/transfer/core/filesender.h"

#include <QPushButton>

namespace ClientUi {

FrmSend::FrmSend(FileSender *sender, QWidget *parent)
    : TransferWindow(parent)
    , m_sender(sender)
{
    setObjectName(QStringLiteral("frmSend"));
    sender->setParent(this);

    setWindowTitle(sender->caption());
    setStatusText(sender->statusText());
    setPercentText(sender->percentText());
    // Set ahead of the value, which is clamped to it. It is read only here, as no connection below
    // follows a later change of the maximum.
    setProgressMaximum(sender->progressMaximum());
    setProgressValue(sender->progressValue());

    connect(sender, &FileSender::captionChanged, this, &FrmSend::setWindowTitle);
    connect(sender, &FileSender::statusTextChanged, this, &FrmSend::setStatusText);
    connect(sender, &FileSender::percentTextChanged, this, &FrmSend::setPercentText);
    connect(sender, &FileSender::progressChanged, this, &FrmSend::setProgressValue);
    connect(sender, &FileSender::closed, this, &FrmSend::finish);
    connect(cancelButton(), &QPushButton::clicked, sender, &FileSender::cancel);
}

void FrmSend::closeme()
{
    if (m_sender)
        m_sender->closeme();
}

} // namespace ClientUi
