#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ServerUi {

// "Beep User": whom the server's wake-up call is for, one user (a name as
// long as the wire carries, a typed space has no effect) or "All Users".
// target() is what the call carries after its marker once "Ok" was pressed:
// the name, or "All".
class DlgBeep : public QDialog
{
    Q_OBJECT

public:
    // selectedName: the user selected in the panel, empty when none is.
    explicit DlgBeep(const QString &selectedName, QWidget *parent = nullptr);

    QString target() const;

    QRadioButton *userOption() const { return m_user; }
    QRadioButton *allOption() const { return m_all; }
    QLineEdit *nameBox() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // OK: only what the wire can carry is sent; otherwise the dialog says
    // which characters cannot be, and stays open.
    void accept() override;

private:
    QRadioButton *m_user = nullptr; // BeepOpt(1)
    QRadioButton *m_all = nullptr;  // BeepOpt(2)
    QLineEdit *m_name = nullptr;    // Text1
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ServerUi
