#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ClientUi {

// "Accept File?": asks whether an offered file is to be received. "Ok"
// accepts, "Cancel" declines. Closed from its title bar (or with Escape) it
// declines too: no file is written without a yes.
class DlgAccept : public QDialog
{
    Q_OBJECT

public:
    explicit DlgAccept(const QString &nameOfFile, QWidget *parent = nullptr);

    QLabel *fnamelabel() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_name = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ClientUi
