/*
 * Asks for the operator password on one masked line, filled at the start with the password handed
 * in. OK runs accept(), which closes the dialog only if SendableCheck confirms the text;
 * password() reads the line as it then stands.
 */
#include "client/ui/frmop.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/sendablecheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

// Wide enough for a long password's dots.
constexpr int kPasswordWidthPx = 200;

} // namespace

FrmOp::FrmOp(const QString &operatorPassword, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOp"));
    setWindowTitle(QStringLiteral("Password"));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Operator Password"), this);
    DialogStyle::makeBold(*heading);
    m_text1 = new QLineEdit(operatorPassword, this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setEchoMode(QLineEdit::Password);
    m_text1->setMinimumWidth(kPasswordWidthPx);
    // Selected as a whole, so the first key typed replaces the old password instead of adding to
    // it.
    m_text1->selectAll();
    heading->setBuddy(m_text1);

    layout->addWidget(heading);
    layout->addWidget(m_text1);
    layout->addSpacing(6);
    m_ok = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("OK")).ok;
    DialogStyle::makeFixed(*this);
}

QString FrmOp::password() const
{
    return m_text1->text();
}

// Without QDialog::accept() the dialog stays open and keeps its text.
void FrmOp::accept()
{
    if (SendableCheck::confirm(*this, {{m_text1, password()}}))
        QDialog::accept();
}

} // namespace ClientUi
