#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ClientUi {

// "Password": the operator password to submit. It opens on the password
// last submitted; what is typed is masked.
class FrmOp : public QDialog
{
    Q_OBJECT

public:
    FrmOp(const QString &operatorPassword, QWidget *parent = nullptr);

    QString password() const;

    QLineEdit *passwordBox() const { return m_text1; }
    QPushButton *okButton() const { return m_ok; }

    // OK: only what the wire can carry is sent; otherwise the dialog says
    // which characters cannot be, and stays open.
    void accept() override;

private:
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace ClientUi
