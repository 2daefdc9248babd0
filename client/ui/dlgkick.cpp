/*
 * Collects a name and a choice between a kick and a kick with a ban. The two answers are read
 * separately, through name() and kind(), straight from the widgets, so they follow later edits.
 * accept() checks the name alone, as the kind is not typed text.
 */
#include "client/ui/dlgkick.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/radiogroup.h"
#include "common/ui/sendablecheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ClientUi {

DlgKick::DlgKick(const QString &selectedText, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgKick"));
    setWindowTitle(QStringLiteral("Kick/Ban"));

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Who?"), this);
    DialogStyle::makeBold(*heading);
    m_text1 = new QLineEdit(selectedText, this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    heading->setBuddy(m_text1);

    m_kick = new QRadioButton(QStringLiteral("Kick"), this);
    m_kick->setObjectName(QStringLiteral("Option1_1"));
    // One option is checked from the start, so kind() has a definite answer even if the user
    // touches neither button.
    m_kick->setChecked(true);
    m_kickAndBan = new QRadioButton(QStringLiteral("Kick And Ban"), this);
    m_kickAndBan->setObjectName(QStringLiteral("Option1_2"));
    EnterGroupOnChecked({m_kick, m_kickAndBan});
    auto *options = new QHBoxLayout;
    options->addWidget(m_kick);
    options->addSpacing(12);
    options->addWidget(m_kickAndBan);
    options->addStretch();

    layout->addWidget(heading);
    layout->addWidget(m_text1);
    layout->addLayout(options);
    layout->addSpacing(6);
    m_ok = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("OK"), QStringLiteral("Kick Or Kickban"),
                                      QStringLiteral("Cancel Kick"))
               .ok;
    DialogStyle::makeFixed(*this);
}

QString DlgKick::name() const
{
    return m_text1->text();
}

OutgoingCommands::KickKind DlgKick::kind() const
{
    // Tests the ban option alone; whatever else is the case counts as the milder plain kick.
    return m_kickAndBan->isChecked() ? OutgoingCommands::KickKind::KickAndBan : OutgoingCommands::KickKind::Kick;
}

void DlgKick::accept()
{
    // The base class is named in the call below because a plain accept() would come back here
    // without end.
    if (SendableCheck::confirm(*this, {{m_text1, name()}}))
        QDialog::accept();
}

} // namespace ClientUi
