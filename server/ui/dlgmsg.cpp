/*
 * Builds a dialog for one private message, with a recipient box, a contents box and an OK and
 * Cancel row. Pressing OK runs accept(), which closes the dialog only after the recipient and
 * contents pass one check. The caller then reads both through recipient() and contents(), which
 * look at the live boxes, so the dialog must still exist.
 */
#include "server/ui/dlgmsg.h"

#include "common/net/protocol.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/sendablecheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ServerUi {

namespace {

constexpr QSize kContentsSizePx{300, 90};

} // namespace

DlgMsg::DlgMsg(const QString &selectedName, QWidget *parent)
    : QDialog(parent)
    , m_recipient(new QLineEdit(this))
    , m_contents(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("dlgmsg"));
    setWindowTitle(QStringLiteral("Send A Message"));

    auto *toLabel = new QLabel(QStringLiteral("Send A Message To :"), this);
    auto *contentsLabel = new QLabel(QStringLiteral("Message Contents"), this);
    m_recipient->setObjectName(QStringLiteral("Text1"));
    // A free slot selected in the panel is no recipient, so the box stays empty and takes the
    // focus below.
    if (selectedName != Wire::FreeSlotName)
        m_recipient->setText(selectedName);
    toLabel->setBuddy(m_recipient);
    m_contents->setObjectName(QStringLiteral("Text2"));
    m_contents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_contents->setTabChangesFocus(true);
    m_contents->setFixedSize(kContentsSizePx);
    contentsLabel->setBuddy(m_contents);

    auto *to = new QHBoxLayout;
    to->addWidget(toLabel);
    to->addWidget(m_recipient, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(to);
    layout->addSpacing(4);
    layout->addWidget(contentsLabel);
    layout->addWidget(m_contents);
    layout->addSpacing(4);
    const DialogButtons::Row buttons = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("OK"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;

    // With a recipient given, the message is what is left to type.
    if (m_recipient->text().isEmpty())
        m_recipient->setFocus();
    else
        m_contents->setFocus();
    DialogStyle::makeFixed(*this);
}

QString DlgMsg::recipient() const
{
    return m_recipient->text();
}

QString DlgMsg::contents() const
{
    QString text = m_contents->toPlainText();
    // Qt hands back each line break as a single LF, so "a", LF, "b" grows from three characters to
    // four.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void DlgMsg::accept()
{
    // The contents are checked in their CR LF form, the same text the caller gets to send.
    if (SendableCheck::confirm(*this, {{m_recipient, recipient()}, {m_contents, contents()}}))
        QDialog::accept();
}

} // namespace ServerUi
