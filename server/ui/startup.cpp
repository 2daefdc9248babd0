#include "server/ui/startup.h"

#include "common/ui/dialogstyle.h"
#include "server/settings/serversettings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kBoxWidthPx = 90;
constexpr int kMinButtonWidthPx = 76;

} // namespace

Startup::Startup(ServerSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_port(new QLineEdit(settings.PortNumber, this))
    , m_userLimit(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("Ok"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("Startup"));
    setWindowTitle(QStringLiteral("Server Settings."));

    m_port->setObjectName(QStringLiteral("PortText"));
    m_port->setFixedWidth(kBoxWidthPx);
    m_userLimit->setObjectName(QStringLiteral("UserTxt"));
    // Three characters are typed at most, but a longer stored value is shown
    // whole rather than cut, so "Ok" never changes what was not touched.
    m_userLimit->setMaxLength(std::max(kMaxUserLimitLength, int(settings.UserLimit.size())));
    m_userLimit->setText(settings.UserLimit);
    m_userLimit->setFixedWidth(kBoxWidthPx);
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(kMinButtonWidthPx);
    m_cancel->setAutoDefault(false);
    m_cancel->setMinimumWidth(kMinButtonWidthPx);

    auto *frame = new QGroupBox(QStringLiteral("Server Settings"), this);
    auto *fields = new QFormLayout(frame);
    fields->addRow(QStringLiteral("Port : "), m_port);
    fields->addRow(QStringLiteral("User Limit : "), m_userLimit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &Startup::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_port->setFocus();
    m_port->selectAll();
    DialogStyle::makeFixed(*this);
}

void Startup::accept()
{
    m_settings.PortNumber = m_port->text();
    m_settings.UserLimit = m_userLimit->text();
    QDialog::accept();
}
