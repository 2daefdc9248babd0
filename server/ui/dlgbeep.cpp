#include "server/ui/dlgbeep.h"

#include "common/net/protocol.h"
#include "common/ui/dialogstyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kNameBoxWidthPx = 110;
constexpr int kMinButtonWidthPx = 76;

} // namespace

dlgBeep::dlgBeep(const QString &selectedName, QWidget *parent)
    : QDialog(parent)
    , m_user(new QRadioButton(QStringLiteral("User : "), this))
    , m_all(new QRadioButton(QStringLiteral("All Users"), this))
    , m_name(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("Ok"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("dlgBeep"));
    setWindowTitle(QStringLiteral("Beep User"));

    auto *heading = new QLabel(QStringLiteral("Beep Who?"), this);
    DialogStyle::makeBold(*heading);

    m_user->setObjectName(QStringLiteral("BeepOpt1"));
    m_all->setObjectName(QStringLiteral("BeepOpt2"));
    m_user->setChecked(true);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setMaxLength(kMaxNameLength);
    // A name never holds a space, so a typed one is refused.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^ ]*")), m_name));
    m_name->setFixedWidth(kNameBoxWidthPx);
    // Names are typed up to 8 characters, but the preset is shown whole
    // ("Connecting" for a user who has no name yet).
    if (selectedName != Wire::FreeSlotName) {
        m_name->setMaxLength(std::max(kMaxNameLength, int(selectedName.size())));
        m_name->setText(selectedName);
    }
    m_name->selectAll();
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(kMinButtonWidthPx);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setAutoDefault(false);
    m_cancel->setMinimumWidth(kMinButtonWidthPx);

    auto *choices = new QGridLayout;
    choices->setHorizontalSpacing(6);
    choices->addWidget(m_user, 0, 0);
    choices->addWidget(m_name, 0, 1);
    choices->addWidget(m_all, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(heading);
    layout->addLayout(choices);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_name->setFocus();
    DialogStyle::makeFixed(*this);
}

QString dlgBeep::target() const
{
    return m_all->isChecked() ? QStringLiteral("All") : m_name->text();
}
