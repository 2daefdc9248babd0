#pragma once

#include "client/core/outgoingcommands.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ClientUi {

// "Kick/Ban": who to throw out of the server, and whether to ban him too.
// The name starts as the text selected in the chat pane; "Kick" is chosen.
class DlgKick : public QDialog
{
    Q_OBJECT

public:
    DlgKick(const QString &selectedText, QWidget *parent = nullptr);

    QString name() const;
    OutgoingCommands::KickKind kind() const;

    QLineEdit *nameBox() const { return m_text1; }
    QRadioButton *kickOption() const { return m_kick; }
    QRadioButton *kickAndBanOption() const { return m_kickAndBan; }
    QPushButton *okButton() const { return m_ok; }

    // OK: only what the wire can carry is sent; otherwise the dialog says
    // which characters cannot be, and stays open.
    void accept() override;

private:
    QLineEdit *m_text1 = nullptr;
    QRadioButton *m_kick = nullptr;       // Option1(1)
    QRadioButton *m_kickAndBan = nullptr; // Option1(2)
    QPushButton *m_ok = nullptr;
};

} // namespace ClientUi
