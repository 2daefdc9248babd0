/*
 * Asks whether to wait for a connection or to make one, and sizes itself to the answer.
 * showAddress switches between the two looks: the constructor calls it for the starting mode, and
 * a click on either option calls it again. The port comes in through setPort and is shown but not
 * edited here. A wish to search for servers goes out as a signal that carries the dialog, and the
 * address found comes back through setAddress.
 */
#include "client/ui/dlgconnect.h"

#include "client/settings/clientsettings.h"
#include "client/ui/clientlayout.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/radiogroup.h"
#include "common/ui/taborder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ClientUi {

DlgConnect::DlgConnect(const QString &connectMode, const QString &remoteAddress, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgConnect"));
    setWindowTitle(QStringLiteral("Connect As..."));

    m_wait = new QRadioButton(QStringLiteral("Wait For Connect."), this);
    m_wait->setObjectName(QStringLiteral("Option1_1"));
    m_connect = new QRadioButton(QStringLiteral("Connect To Another User"), this);
    m_connect->setObjectName(QStringLiteral("Option1_2"));
    for (QRadioButton *option : {m_wait, m_connect}) {
        QFont bold = option->font();
        bold.setBold(true);
        option->setFont(bold);
    }

    m_ipLabel = new QLabel(QStringLiteral("I.P."), this);
    m_text1 = new QLineEdit(remoteAddress, this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_ipLabel->setBuddy(m_text1);
    m_portLabel = new QLabel(this);
    m_portLabel->setObjectName(QStringLiteral("lblPort"));
    // The port may come from a server that was found, so its text is shown character for character
    // and markup in it is not interpreted.
    m_portLabel->setTextFormat(Qt::PlainText);

    using DialogButtons::Enter;
    m_ok = DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("OKButton"), Enter::Presses, this);
    m_cancel = DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("CancelButton"), Enter::PassesOn, this);
    m_findServers =
        DialogButtons::make(QStringLiteral("Find Servers"), QStringLiteral("FindServers"), Enter::PassesOn, this);

    auto *addressRow = new QHBoxLayout;
    addressRow->setContentsMargins(22, 0, 0, 0); // under the options' text
    addressRow->addWidget(m_ipLabel);
    addressRow->addWidget(m_text1, 1);
    addressRow->addWidget(m_portLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(m_wait);
    layout->addWidget(m_connect);
    layout->addLayout(addressRow);
    layout->addStretch();
    layout->addLayout(DialogButtons::row({m_findServers}, {m_ok, m_cancel}));

    // "Find Servers" stands left of Ok and Cancel.
    SetTabChain({m_wait, m_connect, m_text1, m_findServers, m_ok, m_cancel});
    EnterGroupOnChecked({m_wait, m_connect});

    // clicked comes from the user's choice and not from setChecked, so these two handlers do not
    // run for the starting choice made below.
    connect(m_wait, &QRadioButton::clicked, this, [this] { showAddress(false); });
    connect(m_connect, &QRadioButton::clicked, this, [this] { showAddress(true); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_findServers, &QPushButton::clicked, this, [this] { Q_EMIT findServersRequested(*this); });

    // The window's size follows the choice, so the layout may not fix it.
    DialogStyle::makeFixed(*this);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);

    // The comparison is exact, letter case included; a mode that does not match falls back to
    // waiting.
    const bool connecting = connectMode == ConnectModes::Client;
    (connecting ? m_connect : m_wait)->setChecked(true);
    // Needed even though an option has just been checked, because setChecked does not emit
    // clicked. Without this call the window would open without its size for the mode.
    showAddress(connecting);
}

bool DlgConnect::waitForConnect() const
{
    return m_wait->isChecked();
}

QString DlgConnect::address() const
{
    // Hiding the box does not clear it, so this returns the address even while waiting is chosen.
    // Ask waitForConnect() first to know whether it matters.
    return m_text1->text();
}

void DlgConnect::setAddress(const QString &address)
{
    m_text1->setText(address);
}

void DlgConnect::setPort(const QString &port)
{
    m_portLabel->setText(QStringLiteral("Port ") + port);
    // The label is no stop of its own: the address says where it goes.
    m_text1->setAccessibleDescription(QStringLiteral("Port ") + port);
}

void DlgConnect::showAddress(bool shown)
{
    // Hidden widgets take no room in the layout, so the row collapses while waiting is chosen.
    m_ipLabel->setVisible(shown);
    m_text1->setVisible(shown);
    m_portLabel->setVisible(shown);
    const int height = shown ? kConnectHeightTwips : kWaitHeightTwips;
    // The width stays at 4500 twips; the height is 1350 for waiting and 1830 for connecting.
    setFixedSize(ClientLayout::pixels(kWidthTwips), ClientLayout::pixels(height));
    if (shown)
        m_text1->setFocus();
}

} // namespace ClientUi
