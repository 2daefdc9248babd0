/*
 * Asks who a wake-up call goes to and reduces the answer to one string. The radio buttons decide
 * first and the name box counts only for the user option, so target() is where the two inputs
 * meet. accept() puts that same string through the character check before it lets the dialog
 * close.
 */
#include "client/ui/dlgbeep.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/namebox.h"
#include "common/ui/radiogroup.h"
#include "common/ui/sendablecheck.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ClientUi {

DlgBeep::DlgBeep(const QString &selectedText, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBeep"));
    setWindowTitle(QStringLiteral("Beep User"));

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Beep Who?"), this);
    DialogStyle::makeBold(*heading);

    m_user = new QRadioButton(this);
    m_user->setObjectName(QStringLiteral("BeepOpt_0"));
    // The option has no text: the "User : " label and the box beside it
    // say what it chooses.
    m_user->setAccessibleName(QStringLiteral("User"));
    m_user->setChecked(true);
    auto *userLabel = new QLabel(QStringLiteral("User : "), this);
    DialogStyle::makeBold(*userLabel);
    m_text1 = new NameBox(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setText(selectedText);
    userLabel->setBuddy(m_text1);
    m_server = new QRadioButton(QStringLiteral("Server"), this);
    m_server->setObjectName(QStringLiteral("BeepOpt_1"));
    m_all = new QRadioButton(QStringLiteral("All Users"), this);
    m_all->setObjectName(QStringLiteral("BeepOpt_2"));
    EnterGroupOnChecked({m_user, m_server, m_all});

    auto *options = new QGridLayout;
    options->setHorizontalSpacing(4);
    options->addWidget(m_user, 0, 0);
    options->addWidget(userLabel, 0, 1);
    options->addWidget(m_text1, 0, 2);
    // The two options with text of their own span all three columns. Kept in the first column,
    // their text would widen it and push the "User : " label away from its button.
    options->addWidget(m_server, 1, 0, 1, 3);
    options->addWidget(m_all, 2, 0, 1, 3);
    options->setColumnStretch(2, 1);

    layout->addWidget(heading);
    layout->addLayout(options);
    layout->addSpacing(6);
    m_ok = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("Ok"), QStringLiteral("Send Wake Up Call"),
                                      QStringLiteral("Cancel Wake Up Call"))
               .ok;
    DialogStyle::makeFixed(*this);
    m_text1->setFocus();
}

QString DlgBeep::target() const
{
    // The fixed targets come first, so a name left in the box is ignored once "Server" or "All
    // Users" is chosen.
    if (m_server->isChecked())
        return kTargetServer;
    if (m_all->isChecked())
        return kTargetAll;
    return m_text1->text();
}

void DlgBeep::accept()
{
    // Checks target() and not the box's text: with "Server" chosen, characters in the box that
    // cannot be sent do not hold up the call.
    if (SendableCheck::confirm(*this, {{m_text1, target()}}))
        QDialog::accept();
}

} // namespace ClientUi
