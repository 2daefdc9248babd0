#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ClientUi {

// "Beep User": who a wake-up call through the server goes to: one user, the
// server itself, or everybody. The user's name starts as the text selected
// in the chat pane; a typed space has no effect.
class DlgBeep : public QDialog
{
    Q_OBJECT

public:
    // What the server takes as the call's target besides a user's name.
    static inline const QString kTargetServer = QStringLiteral("Server");
    static inline const QString kTargetAll = QStringLiteral("all");

    DlgBeep(const QString &selectedText, QWidget *parent = nullptr);

    // What "Ok" appends to the call: the name, "Server" or "all".
    QString target() const;

    QLineEdit *nameBox() const { return m_text1; }
    QRadioButton *userOption() const { return m_user; }
    QRadioButton *serverOption() const { return m_server; }
    QRadioButton *allOption() const { return m_all; }
    QPushButton *okButton() const { return m_ok; }

    // OK: only what the wire can carry is sent; otherwise the dialog says
    // which characters cannot be, and stays open.
    void accept() override;

private:
    QLineEdit *m_text1 = nullptr;
    QRadioButton *m_user = nullptr;   // BeepOpt(0)
    QRadioButton *m_server = nullptr; // BeepOpt(1)
    QRadioButton *m_all = nullptr;    // BeepOpt(2)
    QPushButton *m_ok = nullptr;
};

} // namespace ClientUi
