/*
 * Warns about the splash screen and lets the user keep it or turn it off. The choice stays in the
 * radio buttons and nothing is stored here, so the caller reads showSplash() after the dialog
 * closes and acts on it.
 */
#include "client/ui/dlgwin95.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/radiogroup.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

// The note wraps at this width instead of stretching the window.
constexpr int kNoteWidthPx = 260;

} // namespace

DlgWin95::DlgWin95(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgwin95"));
    setWindowTitle(QStringLiteral("Splash Screen"));

    auto *note = new QLabel(QStringLiteral("Note : Splash Screen Will Not Work On Some Windows 95 Machines."), this);
    DialogStyle::makeBold(*note);
    note->setWordWrap(true);
    // Word wrap needs a set width to work against, and the label's height then follows from the
    // wrapped lines.
    note->setFixedWidth(kNoteWidthPx);

    m_show = new QRadioButton(QStringLiteral("Show Splash Screen"), this);
    m_show->setObjectName(QStringLiteral("stay_0"));
    m_show->setChecked(true);
    m_doNotShow = new QRadioButton(QStringLiteral("Do Not Show Splash Screen"), this);
    m_doNotShow->setObjectName(QStringLiteral("stay_1"));
    EnterGroupOnChecked({m_show, m_doNotShow});

    using DialogButtons::Enter;
    m_ok = DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("OKButton"), Enter::Presses, this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addSpacing(6);
    layout->addWidget(m_show);
    layout->addWidget(m_doNotShow);
    layout->addSpacing(6);
    layout->addLayout(DialogButtons::row({m_ok}));
    DialogStyle::makeFixed(*this);
}

bool DlgWin95::showSplash() const
{
    // Reads the button and not the dialog's result, so a choice made before closing with Escape
    // gives the same answer as one confirmed with Ok.
    return !m_doNotShow->isChecked();
}

} // namespace ClientUi
