#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ClientUi {

// "Accept File?": asks whether an offered file is to be received, naming
// the file, who offers it (the nickname it announced, and the address it
// comes from, which it cannot choose) and its size. "Ok" accepts, "Cancel"
// declines. Closed from its title bar (or with Escape) it declines too: no
// file is written without a yes.
class DlgAccept : public QDialog
{
    Q_OBJECT

public:
    // What the question tells about the offer.
    struct Offer
    {
        QString nameOfFile;
        QString userName;
        QString hostIP;
        qint64 size = 0;
    };

    explicit DlgAccept(const Offer &offer, QWidget *parent = nullptr);

    QLabel *fnamelabel() const { return m_name; }
    QLabel *fromLabel() const { return m_from; }
    QLabel *sizeLabel() const { return m_size; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_name = nullptr;
    QLabel *m_from = nullptr;
    QLabel *m_size = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ClientUi
