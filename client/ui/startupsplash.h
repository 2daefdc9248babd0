#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QTimer>

class QLabel;

namespace ClientUi {

// "StartUpSplash": the picture shown while the program starts, without
// border or caption, in the middle of the screen. It closes by itself after
// three seconds, or at once on a click.
class StartUpSplash : public QDialog
{
    Q_OBJECT

public:
    // Timer2: how long the splash stays up.
    static constexpr int kShowMs = 3000;
    // The label's distance from the picture's bottom edge.
    static constexpr int kLabelBottomMarginPx = 14;

    explicit StartUpSplash(QWidget *parent = nullptr);

    // Shows the splash and waits until it closes. Qt hands a splash window
    // its pending events while showing it, before QDialog::exec() has a loop
    // to end; a click handled there would leave exec() waiting for ever on a
    // closed window. This wait starts only if the splash is still open.
    int exec() override;

    QLabel *picture() const { return m_picture; }
    QLabel *label() const { return m_text1; }
    bool isTimerRunning() const { return m_timer.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_picture = nullptr;
    QLabel *m_text1 = nullptr;
    QTimer m_timer; // Timer2
};

} // namespace ClientUi
