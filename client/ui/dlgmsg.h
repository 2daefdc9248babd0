#pragma once

#include <QDialog>

class BoundedPlainTextEdit;

class QLineEdit;
class QPushButton;

namespace ClientUi {

// "Send A Message": a private message to one user of the server. The
// recipient starts as the text selected in the chat pane.
//
// Enter in the message presses "OK", as it does everywhere in the dialog;
// Ctrl+Enter or Shift+Enter starts a new line of the message. The message
// takes no more than one message can carry; a longer paste is refused with
// a note.
class DlgMsg : public QDialog
{
    Q_OBJECT

public:
    DlgMsg(const QString &selectedText, QWidget *parent = nullptr);

    QString recipient() const;
    // The message with CR LF between its lines.
    QString message() const;

    QLineEdit *recipientBox() const { return m_text1; }
    BoundedPlainTextEdit *messageBox() const { return m_text2; }
    QPushButton *okButton() const { return m_ok; }

    // OK: only what the wire can carry is sent; otherwise the dialog says
    // which characters cannot be, and stays open.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_text1 = nullptr;
    BoundedPlainTextEdit *m_text2 = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace ClientUi
