#include "client/transfer/ui/frmsend.h"

#include "client/transfer/core/filesender.h"

#include <QPushButton>

frmSend::frmSend(FileSender *sender, QWidget *parent)
    : TransferWindow(parent)
    , m_sender(sender)
{
    setObjectName(QStringLiteral("frmSend"));
    sender->setParent(this);

    setWindowTitle(sender->caption());
    setStatusText(sender->statusText());
    setPercentText(sender->percentText());
    setProgressMaximum(sender->progressMaximum());
    setProgressValue(sender->progressValue());

    connect(sender, &FileSender::statusTextChanged, this, &frmSend::setStatusText);
    connect(sender, &FileSender::percentTextChanged, this, &frmSend::setPercentText);
    connect(sender, &FileSender::progressChanged, this, &frmSend::setProgressValue);
    connect(sender, &FileSender::closed, this, &frmSend::finish);
    connect(cancelButton(), &QPushButton::clicked, sender, &FileSender::cancel);
}

void frmSend::closeme()
{
    if (m_sender)
        m_sender->closeme();
}
