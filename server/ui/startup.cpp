/*
 * Asks for the port and the user limit before a start. The constructor fills two boxes with the
 * settings' text, and only accept() writes them back, so closing the dialog in another way leaves
 * the settings as they were.
 */
#include "server/ui/startup.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/wholetext.h"
#include "server/settings/serversettings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ServerUi {

namespace {

constexpr int kBoxWidthPx = 90;

} // namespace

Startup::Startup(ServerSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_port(new QLineEdit(settings.PortNumber, this))
    , m_userLimit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Startup"));
    setWindowTitle(QStringLiteral("Server Settings."));

    m_port->setObjectName(QStringLiteral("PortText"));
    m_port->setFixedWidth(kBoxWidthPx);
    m_userLimit->setObjectName(QStringLiteral("UserTxt"));
    ShowWholeText(*m_userLimit, settings.UserLimit, ServerSettings::kMaxUserLimitLength);
    m_userLimit->setFixedWidth(kBoxWidthPx);

    auto *frame = new QGroupBox(QStringLiteral("Server Settings"), this);
    auto *fields = new QFormLayout(frame);
    fields->addRow(QStringLiteral("Port : "), m_port);
    fields->addRow(QStringLiteral("User Limit : "), m_userLimit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    const DialogButtons::Row buttons = DialogButtons::addOkCancel(*this, *layout, QStringLiteral("Ok"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;

    // The port is focused with its text selected, so typing replaces the old number at once.
    m_port->setFocus();
    m_port->selectAll();
    DialogStyle::makeFixed(*this);
}

// Both texts are stored as typed before the base class ends the dialog, so a caller that sees it
// accepted already finds the new values in the settings.
void Startup::accept()
{
    m_settings.PortNumber = m_port->text();
    m_settings.UserLimit = m_userLimit->text();
    QDialog::accept();
}

} // namespace ServerUi
