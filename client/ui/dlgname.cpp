/*
 * Asks for a new nickname, starting from the current one. The text is read from the box whenever
 * name() is called, and accept() closes the dialog only once the check has passed that text.
 */
#include "client/ui/dlgname.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/namebox.h"
#include "common/ui/sendablecheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ClientUi {

DlgName::DlgName(const QString &localName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgName"));
    setWindowTitle(QStringLiteral("change"));

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Change Name To.."), this);
    DialogStyle::makeBold(*heading);
    m_text1 = new NameBox(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setText(localName);
    // Has to follow setText, which drops the selection. With the old name selected, the first key
    // typed replaces it.
    m_text1->selectAll();
    heading->setBuddy(m_text1);

    layout->addWidget(heading);
    layout->addWidget(m_text1);
    layout->addSpacing(6);
    m_ok = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("OK")).ok;
    DialogStyle::makeFixed(*this);
}

QString DlgName::name() const
{
    return m_text1->text();
}

void DlgName::accept()
{
    if (SendableCheck::confirm(*this, {{m_text1, name()}}))
        QDialog::accept();
}

} // namespace ClientUi
