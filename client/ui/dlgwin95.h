#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace ClientUi {

// "Splash Screen": the note shown when the splash is switched on, which
// offers to keep it off after all.
class DlgWin95 : public QDialog
{
    Q_OBJECT

public:
    explicit DlgWin95(QWidget *parent = nullptr);

    // False when "Do Not Show Splash Screen" was chosen.
    bool showSplash() const;

    QRadioButton *showOption() const { return m_show; }
    QRadioButton *doNotShowOption() const { return m_doNotShow; }
    QPushButton *okButton() const { return m_ok; }

private:
    QRadioButton *m_show = nullptr;      // stay(0)
    QRadioButton *m_doNotShow = nullptr; // stay(1)
    QPushButton *m_ok = nullptr;
};

} // namespace ClientUi
