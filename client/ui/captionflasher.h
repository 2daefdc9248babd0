#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace ClientUi {

// Flashes the main window while text arrives that nobody sees: from the first
// new line written while another program is in front until this program is
// brought to the front again.
//
// `Timer2` ticks at the caret blink rate. On each tick while the program is
// still in the background the caption flips between its normal and its
// inverted form; once the program is active again the caption is put back and
// the flashing ends. The task bar is asked to draw attention as well.
class CaptionFlasher : public QObject
{
    Q_OBJECT

public:
    // A caret that does not blink still gets a flash at this rate.
    static constexpr int kFallbackIntervalMs = 1000;
    // What marks the inverted caption.
    static inline const QString kInvertedMark = QStringLiteral("\u25CF ");

    // programIsActive: true while a window of this program is the active one.
    CaptionFlasher(QWidget &window, std::function<bool()> programIsActive, QObject *parent = nullptr);

    // The pane changed: remember it when nobody is looking.
    void paneChanged();
    // The program was activated: end the flashing at once rather than at the
    // next tick.
    void programActivated();
    // The caption to show and flash from now on (it says how many lines are
    // unread); set at once, inverted if the caption is inverted now.
    void setCaption(const QString &caption);

    bool isFlashing() const { return m_blinkey; }
    bool isInverted() const { return m_reblink; }
    int interval() const { return m_timer.interval(); }

    // Timer2's tick.
    void tick();

private:
    void invertCaption();
    void stop();

    QWidget &m_window;
    std::function<bool()> m_programIsActive;
    QTimer m_timer;         // Timer2
    bool m_blinkey = false; // new text arrived unseen
    bool m_reblink = false; // the caption is in its inverted form
    QString m_normalCaption;
};

} // namespace ClientUi
