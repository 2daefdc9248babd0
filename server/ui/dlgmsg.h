#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ServerUi {

// "Send A Message": the server operator's private message to one user. The
// window sends it once "OK" was pressed (recipient() and contents()).
class DlgMsg : public QDialog
{
    Q_OBJECT

public:
    // selectedName: the user selected in the panel, empty when none is.
    explicit DlgMsg(const QString &selectedName, QWidget *parent = nullptr);

    QString recipient() const;
    // The contents with CR LF line ends, as the clients show them.
    QString contents() const;

    QLineEdit *recipientBox() const { return m_recipient; }
    QPlainTextEdit *contentsBox() const { return m_contents; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // OK: only what the wire can carry is sent; otherwise the dialog says
    // which characters cannot be, and stays open.
    void accept() override;

private:
    QLineEdit *m_recipient = nullptr;     // Text1
    QPlainTextEdit *m_contents = nullptr; // Text2
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ServerUi
