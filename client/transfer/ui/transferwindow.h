#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ClientUi {

// What the send and the receive window share: a fixed tool window with the
// status label compLabel, the progress bar ProgressBar1 with the percentage
// label pctlabel to its right, and a "Cancel" button. It is as wide as the
// main window and sits under it.
//
// Escape presses "Cancel", as in a dialog.
//
// Each window owns its transfer core. When the core closes, the window hides,
// says so with transferClosed() and deletes itself (and the core with it) from
// the event loop. Its close box runs the core's closing steps.
class TransferWindow : public QWidget
{
    Q_OBJECT

public:
    // compLabel is this much narrower than the window, the progress bar this much.
    static constexpr int kStatusLabelAllowanceTwips = 540;
    static constexpr int kProgressBarAllowanceTwips = 900;

    // Takes the main window's width and places this window directly under
    // it (same left edge, top at the main window's bottom), lowered by
    // offsetPx when other transfer windows already sit there.
    void placeUnder(const QWidget &main, int offsetPx);

    // The closing steps of the transfer (closeme): the main window runs them
    // for every open transfer window when the program ends.
    virtual void closeme() = 0;

    // Set once the transfer has closed; the window is then on its way out.
    bool isFinished() const { return m_finished; }

    // Which place under the main window the window holds: 0 directly under
    // it, 1 under the first one, ...
    int stackSlot() const { return m_stackSlot; }
    void setStackSlot(int slot) { m_stackSlot = slot; }

    QLabel *compLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *pctlabel() const { return m_percent; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The progress as the transfer counts it (64-bit), whatever the bar shows.
    qint64 progressValue() const { return m_value; }
    qint64 progressMaximum() const { return m_maximum; }

Q_SIGNALS:
    // The transfer closed; the window is hidden and will be deleted.
    void transferClosed(TransferWindow *window);

protected:
    explicit TransferWindow(QWidget *parent);

    void setStatusText(const QString &text);
    void setPercentText(const QString &text);
    void setProgressMaximum(qint64 maximum);
    void setProgressValue(qint64 value);

    // The core has closed: hide, tell, and go.
    void finish();

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();
    void showProgress();

    QLabel *m_status = nullptr;         // compLabel
    QProgressBar *m_progress = nullptr; // ProgressBar1
    QLabel *m_percent = nullptr;        // pctlabel
    QPushButton *m_cancel = nullptr;
    qint64 m_value = 0;
    qint64 m_maximum = 0;
    bool m_finished = false;
    int m_stackSlot = 0;
};

} // namespace ClientUi
