#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class ServerSettings;

namespace ServerUi {

// "Server Settings.": asked before each start when ShowPortDialog is "1".
// "Ok" stores the port and the user limit (for later runs too) and accepts;
// "Cancel" changes nothing, and the server stays stopped.
class Startup : public QDialog
{
    Q_OBJECT

public:
    explicit Startup(ServerSettings &settings, QWidget *parent = nullptr);

    QLineEdit *portBox() const { return m_port; }
    QLineEdit *userLimitBox() const { return m_userLimit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void accept() override;

private:
    ServerSettings &m_settings;
    QLineEdit *m_port = nullptr;      // PortText
    QLineEdit *m_userLimit = nullptr; // UserTxt
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ServerUi
