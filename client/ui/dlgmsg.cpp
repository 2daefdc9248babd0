/*
 * Takes a recipient and a message of several lines, and hands the message out with the line ends
 * the wire form uses. The edit box would keep Enter for itself, so an event filter on it sees each
 * key press first and either starts a new line or clicks OK. accept() then checks both texts, the
 * message in the same converted form that message() gives the caller.
 */
#include "client/ui/dlgmsg.h"

#include "client/core/clienttexts.h"
#include "common/net/protocol.h"
#include "common/ui/boundedplaintextedit.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/notice.h"
#include "common/ui/sendablecheck.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

// Room for a few lines of message before it scrolls.
constexpr int kMessageWidthPx = 300;
constexpr int kMessageHeightPx = 90;

} // namespace

DlgMsg::DlgMsg(const QString &selectedText, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgmsg"));
    setWindowTitle(QStringLiteral("Send A Message"));

    auto *layout = new QVBoxLayout(this);
    auto *toLabel = new QLabel(QStringLiteral("Send A Message To :"), this);
    DialogStyle::makeBold(*toLabel);
    m_text1 = new QLineEdit(selectedText, this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    toLabel->setBuddy(m_text1);

    auto *contentsLabel = new QLabel(QStringLiteral("Message Contents"), this);
    DialogStyle::makeBold(*contentsLabel);
    m_text2 = new BoundedPlainTextEdit(Wire::MaxTextLength, this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the next control; otherwise the edit box would insert a tab character and
    // hold the focus.
    m_text2->setTabChangesFocus(true);
    m_text2->setFixedSize(kMessageWidthPx, kMessageHeightPx);
    m_text2->installEventFilter(this);
    connect(m_text2, &BoundedPlainTextEdit::inputRejected, this, [this] {
        Notice tooLong(QStringLiteral("Too Long"), ClientText::TooLongToPaste, this);
        tooLong.exec();
    });
    contentsLabel->setBuddy(m_text2);

    layout->addWidget(toLabel);
    layout->addWidget(m_text1);
    layout->addSpacing(4);
    layout->addWidget(contentsLabel);
    layout->addWidget(m_text2);
    layout->addSpacing(6);
    m_ok = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("OK")).ok;
    DialogStyle::makeFixed(*this);
    // The recipient is usually what the user picked; the message is what is
    // left to type.
    if (!selectedText.isEmpty())
        m_text2->setFocus();
}

QString DlgMsg::recipient() const
{
    return m_text1->text();
}

QString DlgMsg::message() const
{
    QString text = m_text2->toPlainText();
    // toPlainText() separates lines with a bare LF, so each one becomes CR LF: "a", LF, "b" is 3
    // characters in the box and 4 here.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

bool DlgMsg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text2 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // One of the two modifiers is enough. Enter on the keypad carries a keypad modifier of its
        // own, which this mask leaves out, so there too Enter alone presses OK.
        const bool newLine = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        if (enter && newLine) {
            // Inserted at the cursor, in place of selected text if there is some. Returning true
            // afterwards keeps the edit box from handling the same key again.
            m_text2->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (enter) {
            // Goes through the button and not straight to accept(), so Enter acts as a mouse click
            // does and has no effect while the button is disabled.
            m_ok->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DlgMsg::accept()
{
    if (SendableCheck::confirm(*this, {{m_text1, recipient()}, {m_text2, message()}}))
        QDialog::accept();
}

} // namespace ClientUi
