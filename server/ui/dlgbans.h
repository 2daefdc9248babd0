#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class ServerControls;

namespace ServerUi {

// "Banned Users": the bans in force, one line each ("3) name - address").
// "Unban" lifts the selected one at once and takes it off the list; "Ok"
// closes.
class DlgBans : public QDialog
{
    Q_OBJECT

public:
    explicit DlgBans(ServerControls &controls, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *unbanButton() const { return m_unban; }
    QPushButton *okButton() const { return m_ok; }

Q_SIGNALS:
    // What "Unban" did, to be said to a screen reader.
    void told(const QString &text);

private:
    void unbanSelected();

    ServerControls &m_controls;
    QListWidget *m_list = nullptr;
    QPushButton *m_unban = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace ServerUi
