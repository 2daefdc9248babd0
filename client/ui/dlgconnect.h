#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ClientUi {

// "Connect As...": wait for another user to connect, or connect to an
// address. The window is short while waiting is chosen and grows to show the
// address when connecting is.
//
// "Find Servers" only announces itself (findServersRequested); whoever
// searches the network shows its list over this dialog and hands a chosen
// address back through setAddress.
class DlgConnect : public QDialog
{
    Q_OBJECT

public:
    // The window's height for each choice.
    static constexpr int kWaitHeightTwips = 1350;
    static constexpr int kConnectHeightTwips = 1830;
    static constexpr int kWidthTwips = 4500;

    // connectMode "Client" chooses connecting; anything else waiting.
    DlgConnect(const QString &connectMode, const QString &remoteAddress, QWidget *parent = nullptr);

    // True when "Wait For Connect." is chosen (Option1(1)).
    bool waitForConnect() const;
    // The address box (Text1).
    QString address() const;
    void setAddress(const QString &address);
    // The port the connection uses, shown beside the address (it is set in
    // the options, or by a server found).
    void setPort(const QString &port);

    QRadioButton *waitOption() const { return m_wait; }
    QRadioButton *connectOption() const { return m_connect; }
    QLineEdit *addressBox() const { return m_text1; }
    QLabel *portLabel() const { return m_portLabel; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *findServersButton() const { return m_findServers; }

Q_SIGNALS:
    void findServersRequested(DlgConnect &dialog);

private:
    void showAddress(bool shown);

    QRadioButton *m_wait = nullptr;    // Option1(1)
    QRadioButton *m_connect = nullptr; // Option1(2)
    QLabel *m_ipLabel = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLabel *m_portLabel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_findServers = nullptr;
};

} // namespace ClientUi
