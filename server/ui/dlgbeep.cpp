/*
 * Asks whom a beep is meant for, one named user or everyone, and holds the answer for the caller
 * to fetch with target(). The constructor presets the name of the selected user and puts the focus
 * in the name box. Accepting first checks that the chosen target can be sent, and only then closes
 * the dialog, so after an accepted close target() has passed that check.
 */
#include "server/ui/dlgbeep.h"

#include "common/net/protocol.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/namebox.h"
#include "common/ui/radiogroup.h"
#include "common/ui/sendablecheck.h"
#include "common/ui/wholetext.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ServerUi {

namespace {

constexpr int kNameBoxWidthPx = 110;

} // namespace

// A selectedName equal to Wire::FreeSlotName is not taken over, and the name box stays empty.
DlgBeep::DlgBeep(const QString &selectedName, QWidget *parent)
    : QDialog(parent)
    , m_user(new QRadioButton(QStringLiteral("User : "), this))
    , m_all(new QRadioButton(QStringLiteral("All Users"), this))
    , m_name(new NameBox(this))
{
    setObjectName(QStringLiteral("dlgBeep"));
    setWindowTitle(QStringLiteral("Beep User"));

    auto *heading = new QLabel(QStringLiteral("Beep Who?"), this);
    DialogStyle::makeBold(*heading);

    m_user->setObjectName(QStringLiteral("BeepOpt1"));
    m_all->setObjectName(QStringLiteral("BeepOpt2"));
    // The two options share a parent, so Qt lets only one be checked at a time; checking this one
    // means a choice exists from the start.
    m_user->setChecked(true);
    EnterGroupOnChecked({m_user, m_all});
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setFixedWidth(kNameBoxWidthPx);
    // The box stands beside its option button, which names it by its text.
    m_name->setAccessibleName(QStringLiteral("User"));
    m_name->setAccessibleDescription(QStringLiteral("The name of the user to beep"));
    // Names are typed up to the wire's length, but the preset is shown whole
    // ("Connecting" for a user who has no name yet).
    if (selectedName != Wire::FreeSlotName)
        ShowWholeText(*m_name, selectedName, Wire::MaxNameLength);
    // With the preset selected, the first typed character replaces the whole name.
    m_name->selectAll();

    auto *choices = new QGridLayout;
    choices->setHorizontalSpacing(6);
    choices->addWidget(m_user, 0, 0);
    choices->addWidget(m_name, 0, 1);
    choices->addWidget(m_all, 1, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(heading);
    layout->addLayout(choices);
    layout->addSpacing(6);
    const DialogButtons::Row buttons = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("Ok"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_cancel->setObjectName(QStringLiteral("Command2"));

    m_name->setFocus();
    DialogStyle::makeFixed(*this);
}

QString DlgBeep::target() const
{
    // The name box is ignored while "All Users" is checked, whatever text it still holds.
    return m_all->isChecked() ? QStringLiteral("All") : m_name->text();
}

void DlgBeep::accept()
{
    // The text checked is target() rather than the box's own, so leftover text in the box cannot
    // block a beep to all users. When the check fails, the base accept() is not called and the
    // dialog stays open for another try.
    if (SendableCheck::confirm(*this, {{m_name, target()}}))
        QDialog::accept();
}

} // namespace ServerUi
