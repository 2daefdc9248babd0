#pragma once

#include <QList>
#include <QWidget>

class ClientPreferences;
class QCheckBox;
class QLineEdit;

namespace ClientUi {

// The options dialog's column for the settings of parlino.ini: desktop
// notices, and what the chat window shows (the user list, time stamps, the
// words that make a line stand out). Like the rest of the dialog it stores
// only when "Ok" is pressed.
class ComfortOptions : public QWidget
{
    Q_OBJECT

public:
    explicit ComfortOptions(QWidget *parent = nullptr);

    void load(const ClientPreferences &preferences);
    void store(ClientPreferences &preferences) const;
    // What "Defaults" puts in, as a new parlino.ini has it.
    void fillDefaults();

    QCheckBox *notificationsCheck() const { return m_notifications; }
    QCheckBox *senderOnlyCheck() const { return m_senderOnly; }
    QCheckBox *userListCheck() const { return m_userList; }
    QCheckBox *paneStampsCheck() const { return m_paneStamps; }
    QCheckBox *logStampsCheck() const { return m_logStamps; }
    QLineEdit *highlightWordsBox() const { return m_words; }
    // The controls in reading order, for the dialog's Tab chain.
    QList<QWidget *> controls() const;

private:
    QCheckBox *m_notifications = nullptr;
    QCheckBox *m_senderOnly = nullptr;
    QCheckBox *m_userList = nullptr;
    QCheckBox *m_paneStamps = nullptr;
    QCheckBox *m_logStamps = nullptr;
    QLineEdit *m_words = nullptr;
};

} // namespace ClientUi
