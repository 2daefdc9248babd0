/*
 * Builds the column of check boxes and the word box, and carries their values to and from a
 * ClientPreferences object. load() fills the controls and store() reads them back; in between,
 * changes live in the controls alone, so dropping the dialog without store() leaves the
 * preferences as they were. The sender-only box follows the notifications box, greyed while that
 * one is off.
 */
#include "client/ui/comfortoptions.h"

#include "client/settings/clientpreferences.h"
#include "client/ui/optionframes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

using OptionFrames::checkBox;

// Room for a few words in the box.
constexpr int kWordsWidthPx = 170;

} // namespace

ComfortOptions::ComfortOptions(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("comfortOptions"));
    m_notifications =
        checkBox(QStringLiteral("Desktop Notifications"), QStringLiteral("CheckNotify"),
                 QStringLiteral("Click Here To Be Told Of Messages To You While Parlino Is In The Background"), this);
    m_senderOnly = checkBox(QStringLiteral("Show Only Who Sent It"), QStringLiteral("CheckNotifySender"),
                            QStringLiteral("Click Here To Keep The Text Of Messages Off The Notifications"), this);
    m_userList = checkBox(QStringLiteral("User List"), QStringLiteral("CheckUserList"),
                          QStringLiteral("Click Here To Show The Users Beside The Chat On A Server"), this);
    m_paneStamps = checkBox(QStringLiteral("Time Stamps"), QStringLiteral("CheckStamps"),
                            QStringLiteral("Click Here To Show When Each Line Arrived"), this);
    m_logStamps = checkBox(QStringLiteral("Time Stamps In Logs"), QStringLiteral("CheckLogStamps"),
                           QStringLiteral("Click Here To Write When Each Line Arrived Into The Logs"), this);
    auto *wordsLabel = new QLabel(QStringLiteral("&Highlight Words:"), this);
    m_words = new QLineEdit(this);
    m_words->setObjectName(QStringLiteral("HighlightWords"));
    m_words->setToolTip(QStringLiteral("Words Besides Your Name That Make A Line Stand Out, Separated By Commas"));
    // The limit holds for setText() too: load() shows a longer stored text cut to this length, and
    // the next store() keeps the cut one.
    m_words->setMaxLength(ClientPreferences::kMaxHighlightWordsLength);
    m_words->setMinimumWidth(kWordsWidthPx);
    // The buddy makes Alt+H, from the label's "&H", put the focus in the word box.
    wordsLabel->setBuddy(m_words);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(OptionFrames::frame(QStringLiteral("Notifications"), {m_notifications, m_senderOnly}, this));
    layout->addWidget(OptionFrames::frame(QStringLiteral("Chat Window"),
                                          {m_userList, m_paneStamps, m_logStamps, wordsLabel, m_words}, this));
    layout->addStretch();

    // Who sent it is a way of notifying: without notices it means nothing.
    connect(m_notifications, &QCheckBox::toggled, m_senderOnly, &QWidget::setEnabled);
}

QList<QWidget *> ComfortOptions::controls() const
{
    // The label is left out, since it takes no focus of its own.
    return {m_notifications, m_senderOnly, m_userList, m_paneStamps, m_logStamps, m_words};
}

void ComfortOptions::load(const ClientPreferences &preferences)
{
    m_notifications->setChecked(preferences.notifications);
    m_senderOnly->setChecked(preferences.notifySenderOnly);
    // Set by hand because toggled comes only when the state changes: a new, unchecked box loaded
    // with false sends nothing, and this one would stay enabled.
    m_senderOnly->setEnabled(preferences.notifications);
    m_userList->setChecked(preferences.showUserList);
    m_paneStamps->setChecked(preferences.paneTimeStamps);
    m_logStamps->setChecked(preferences.logTimeStamps);
    m_words->setText(preferences.highlightWords);
}

void ComfortOptions::store(ClientPreferences &preferences) const
{
    preferences.notifications = m_notifications->isChecked();
    // Stored even while the box is greyed, so the choice is still there when notifications are
    // turned on again.
    preferences.notifySenderOnly = m_senderOnly->isChecked();
    preferences.showUserList = m_userList->isChecked();
    preferences.paneTimeStamps = m_paneStamps->isChecked();
    preferences.logTimeStamps = m_logStamps->isChecked();
    preferences.highlightWords = m_words->text().trimmed();
}

void ComfortOptions::fillDefaults()
{
    // The values come from a newly made object, so the defaults are kept in ClientPreferences
    // alone. Only the controls change; the caller's preferences wait for store().
    load(ClientPreferences());
}

} // namespace ClientUi
