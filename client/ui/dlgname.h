#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ClientUi {

// "change": a new nickname for the user. It opens on the current name; a
// typed space has no effect, and no more than a nickname's 8 characters fit.
class DlgName : public QDialog
{
    Q_OBJECT

public:
    DlgName(const QString &localName, QWidget *parent = nullptr);

    QString name() const;

    QLineEdit *nameBox() const { return m_text1; }
    QPushButton *okButton() const { return m_ok; }

    // OK: only what the wire can carry is sent; otherwise the dialog says
    // which characters cannot be, and stays open.
    void accept() override;

private:
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace ClientUi
