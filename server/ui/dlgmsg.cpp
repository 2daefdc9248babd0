#include "server/ui/dlgmsg.h"

#include "common/net/protocol.h"
#include "common/ui/dialogstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kContentsSizePx{300, 90};
constexpr int kMinButtonWidthPx = 76;

} // namespace

dlgmsg::dlgmsg(const QString &selectedName, QWidget *parent)
    : QDialog(parent)
    , m_recipient(new QLineEdit(this))
    , m_contents(new QPlainTextEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("dlgmsg"));
    setWindowTitle(QStringLiteral("Send A Message"));

    auto *toLabel = new QLabel(QStringLiteral("Send A Message To :"), this);
    auto *contentsLabel = new QLabel(QStringLiteral("Message Contents"), this);
    m_recipient->setObjectName(QStringLiteral("Text1"));
    if (selectedName != Wire::FreeSlotName)
        m_recipient->setText(selectedName);
    toLabel->setBuddy(m_recipient);
    m_contents->setObjectName(QStringLiteral("Text2"));
    m_contents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_contents->setTabChangesFocus(true);
    m_contents->setFixedSize(kContentsSizePx);
    contentsLabel->setBuddy(m_contents);
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(kMinButtonWidthPx);
    m_cancel->setAutoDefault(false);
    m_cancel->setMinimumWidth(kMinButtonWidthPx);

    auto *to = new QHBoxLayout;
    to->addWidget(toLabel);
    to->addWidget(m_recipient, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(to);
    layout->addSpacing(4);
    layout->addWidget(contentsLabel);
    layout->addWidget(m_contents);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With a recipient given, the message is what is left to type.
    if (m_recipient->text().isEmpty())
        m_recipient->setFocus();
    else
        m_contents->setFocus();
    DialogStyle::makeFixed(*this);
}

QString dlgmsg::recipient() const
{
    return m_recipient->text();
}

QString dlgmsg::contents() const
{
    QString text = m_contents->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}
