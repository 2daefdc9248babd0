#include "client/ui/comfortoptions.h"

#include "client/settings/clientpreferences.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

QCheckBox *checkBox(const QString &text, const QString &name, const QString &toolTip, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    return box;
}

} // namespace

ComfortOptions::ComfortOptions(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comfortOptions"));
    auto *notices = new QGroupBox(QStringLiteral("Notifications"), this);
    m_notifications = checkBox(
        QStringLiteral("Desktop Notifications"), QStringLiteral("CheckNotify"),
        QStringLiteral("Click Here To Be Told Of Messages To You While Parlino Is In The Background"), notices);
    m_senderOnly = checkBox(QStringLiteral("Show Only Who Sent It"), QStringLiteral("CheckNotifySender"),
                            QStringLiteral("Click Here To Keep The Text Of Messages Off The Notifications"), notices);
    auto *noticesLayout = new QVBoxLayout(notices);
    noticesLayout->setSpacing(3);
    noticesLayout->addWidget(m_notifications);
    noticesLayout->addWidget(m_senderOnly);

    auto *chat = new QGroupBox(QStringLiteral("Chat Window"), this);
    m_userList = checkBox(QStringLiteral("User List"), QStringLiteral("CheckUserList"),
                          QStringLiteral("Click Here To Show The Users Beside The Chat On A Server"), chat);
    m_paneStamps = checkBox(QStringLiteral("Time Stamps"), QStringLiteral("CheckStamps"),
                            QStringLiteral("Click Here To Show When Each Line Arrived"), chat);
    m_logStamps = checkBox(QStringLiteral("Time Stamps In Logs"), QStringLiteral("CheckLogStamps"),
                           QStringLiteral("Click Here To Write When Each Line Arrived Into The Logs"), chat);
    auto *wordsLabel = new QLabel(QStringLiteral("&Highlight Words:"), chat);
    m_words = new QLineEdit(chat);
    m_words->setObjectName(QStringLiteral("HighlightWords"));
    m_words->setToolTip(QStringLiteral("Words Besides Your Name That Make A Line Stand Out, Separated By Commas"));
    m_words->setMaxLength(ClientPreferences::kMaxHighlightWordsLength);
    wordsLabel->setBuddy(m_words);
    auto *chatLayout = new QVBoxLayout(chat);
    chatLayout->setSpacing(3);
    chatLayout->addWidget(m_userList);
    chatLayout->addWidget(m_paneStamps);
    chatLayout->addWidget(m_logStamps);
    chatLayout->addWidget(wordsLabel);
    chatLayout->addWidget(m_words);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notices);
    layout->addWidget(chat);
    layout->addStretch();

    // Who sent it is a way of notifying: without notices it means nothing.
    connect(m_notifications, &QCheckBox::toggled, m_senderOnly, &QWidget::setEnabled);
}

QList<QWidget *> ComfortOptions::controls() const
{
    return {m_notifications, m_senderOnly, m_userList, m_paneStamps, m_logStamps, m_words};
}

void ComfortOptions::load(const ClientPreferences &preferences)
{
    m_notifications->setChecked(preferences.notifications);
    m_senderOnly->setChecked(preferences.notifySenderOnly);
    m_senderOnly->setEnabled(preferences.notifications);
    m_userList->setChecked(preferences.showUserList);
    m_paneStamps->setChecked(preferences.paneTimeStamps);
    m_logStamps->setChecked(preferences.logTimeStamps);
    m_words->setText(preferences.highlightWords);
}

void ComfortOptions::store(ClientPreferences &preferences) const
{
    preferences.notifications = m_notifications->isChecked();
    preferences.notifySenderOnly = m_senderOnly->isChecked();
    preferences.showUserList = m_userList->isChecked();
    preferences.paneTimeStamps = m_paneStamps->isChecked();
    preferences.logTimeStamps = m_logStamps->isChecked();
    preferences.highlightWords = m_words->text().trimmed();
}

void ComfortOptions::fillDefaults()
{
    load(ClientPreferences());
}

} // namespace ClientUi
