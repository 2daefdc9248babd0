#include "client/ui/dlgconnect.h"

#include "client/settings/clientsettings.h"
#include "client/ui/clientlayout.h"
#include "common/ui/dialogstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgConnect::dlgConnect(const QString &connectMode, const QString &remoteAddress, QWidget *parent)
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

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_findServers = new QPushButton(QStringLiteral("Find Servers"), this);
    m_findServers->setObjectName(QStringLiteral("FindServers"));
    for (QPushButton *button : {m_cancel, m_findServers})
        button->setAutoDefault(false);

    auto *addressRow = new QHBoxLayout;
    addressRow->setContentsMargins(22, 0, 0, 0); // under the options' text
    addressRow->addWidget(m_ipLabel);
    addressRow->addWidget(m_text1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_findServers);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(m_wait);
    layout->addWidget(m_connect);
    layout->addLayout(addressRow);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_wait, &QRadioButton::clicked, this, [this] { showAddress(false); });
    connect(m_connect, &QRadioButton::clicked, this, [this] { showAddress(true); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_findServers, &QPushButton::clicked, this, [this] { Q_EMIT findServersRequested(*this); });

    // The window's size follows the choice, so the layout may not fix it.
    DialogStyle::makeFixed(*this);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);

    const bool connecting = connectMode == ConnectModes::Client;
    (connecting ? m_connect : m_wait)->setChecked(true);
    showAddress(connecting);
}

bool dlgConnect::waitForConnect() const
{
    return m_wait->isChecked();
}

QString dlgConnect::address() const
{
    return m_text1->text();
}

void dlgConnect::setAddress(const QString &address)
{
    m_text1->setText(address);
}

void dlgConnect::showAddress(bool shown)
{
    m_ipLabel->setVisible(shown);
    m_text1->setVisible(shown);
    const int height = shown ? kConnectHeightTwips : kWaitHeightTwips;
    setFixedSize(ClientLayout::pixels(kWidthTwips), ClientLayout::pixels(height));
    if (shown)
        m_text1->setFocus();
}
