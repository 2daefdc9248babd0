/*
 * Marks unseen pane changes by flipping the window title between its plain and its marked form.
 * paneChanged() raises m_blinkey, the timer runs all along but flips the title only while that
 * flag is set, and stop() puts the title back. m_reblink says which form is showing.
 */
#include "client/ui/captionflasher.h"

#include <QApplication>
#include <QWidget>

namespace ClientUi {

CaptionFlasher::CaptionFlasher(QWidget &window, std::function<bool()> programIsActive, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_programIsActive(std::move(programIsActive))
{
    const int blink = QApplication::cursorFlashTime();
    m_timer.setInterval(blink > 0 ? blink : kFallbackIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CaptionFlasher::tick);
    m_timer.start();
}

void CaptionFlasher::paneChanged()
{
    if (m_programIsActive() || m_blinkey)
        return;
    m_blinkey = true;
    // The task bar button asks for attention until the window is activated.
    QApplication::alert(&m_window);
}

void CaptionFlasher::programActivated()
{
    if (m_blinkey)
        stop();
}

void CaptionFlasher::setCaption(const QString &caption)
{
    // Kept even while the marked form shows, so the next flip back brings this caption and not the
    // one before.
    m_normalCaption = caption;
    m_window.setWindowTitle(m_reblink ? kInvertedMark + caption : caption);
}

void CaptionFlasher::tick()
{
    if (!m_blinkey)
        return;
    if (m_programIsActive()) {
        stop();
        return;
    }
    invertCaption();
}

void CaptionFlasher::invertCaption()
{
    if (!m_reblink) {
        m_normalCaption = m_window.windowTitle();
        m_window.setWindowTitle(kInvertedMark + m_normalCaption);
    } else {
        m_window.setWindowTitle(m_normalCaption);
    }
    m_reblink = !m_reblink;
}

void CaptionFlasher::stop()
{
    // Runs before m_reblink is cleared: with the flag already false, the mark would stay in the
    // title.
    if (m_reblink)
        invertCaption();
    m_blinkey = false;
    m_reblink = false;
}

} // namespace ClientUi
