/*
 * Offers the taken name for editing and keeps the outcome in an optional that only accept() fills.
 * A caller can therefore tell a box that was emptied and confirmed (a value holding an empty
 * string) from a dialog that was dismissed (no value).
 */
#include "client/transfer/ui/flrcexists.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

// The prompt wraps inside this width; the name box is as wide.
constexpr int kTextWidthPx = 300;

} // namespace

FlrcExists::FlrcExists(const QString &nameOfFile, QWidget *parent)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
    , m_ok(DialogButtons::make(QStringLiteral("OK"), QStringLiteral("OKButton"), DialogButtons::Enter::Presses, this))
{
    setObjectName(QStringLiteral("flrcexists"));
    setWindowTitle(QStringLiteral("File Already Exists"));

    auto *prompt = new QLabel(Prompt, this);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setFixedWidth(kTextWidthPx);

    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setAccessibleName(QStringLiteral("File Name"));
    m_text->setAccessibleDescription(Prompt);
    // The limit binds setText() as well as typing: a name of 230 characters appears as its first
    // 200.
    m_text->setMaxLength(kMaxNameLength);
    m_text->setText(nameOfFile);
    m_text->setFixedWidth(kTextWidthPx);
    // With the whole name selected, the first key typed replaces it.
    m_text->selectAll();

    connect(m_ok, &QPushButton::clicked, this, &FlrcExists::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(8);
    layout->addWidget(prompt);
    layout->addWidget(m_text);
    layout->addSpacing(4);
    layout->addLayout(DialogButtons::centredRow({m_ok}));

    DialogStyle::makeFixed(*this);
}

void FlrcExists::accept()
{
    // Stored before QDialog::accept(), which ends the dialog and emits its signals, so whoever
    // reacts to those already finds the name.
    m_fileName = m_text->text();
    QDialog::accept();
}

} // namespace ClientUi
