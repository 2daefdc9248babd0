#include "common/core/deferredpane.h"

#include <algorithm>
#include <utility>

DeferredPane::DeferredPane(PaneSink &shown, QObject *parent)
    : QObject(parent)
    , m_shown(shown)
{
    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, &DeferredPane::frameDue);
}

void DeferredPane::setDeliveryBusy(std::function<bool()> busy)
{
    m_deliveryBusy = std::move(busy);
}

void DeferredPane::setRunColour(Bgr colour)
{
    m_colour = colour;
}

void DeferredPane::setRunBold(bool bold)
{
    m_bold = bold;
}

void DeferredPane::append(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!m_pending.isEmpty() && m_pending.last().colour == m_colour && m_pending.last().bold == m_bold)
        m_pending.last().text += text;
    else
        m_pending.append({m_colour, m_bold, text});
    schedule();
}

void DeferredPane::clear()
{
    // Text still held would be cleared at once after it was shown.
    m_pending.clear();
    m_frame.stop();
    m_waitingForRound = false;
    m_shown.clear();
}

QString DeferredPane::plainText() const
{
    // Reading is the one moment the caller cannot wait for a frame; handing
    // over changes nothing a caller can see but when the text is drawn.
    const_cast<DeferredPane *>(this)->flush();
    return m_shown.plainText();
}

QString DeferredPane::selectedText() const
{
    // Only shown text can be selected.
    return m_shown.selectedText();
}

void DeferredPane::flush()
{
    m_frame.stop();
    m_waitingForRound = false;
    const QList<Run> runs = std::exchange(m_pending, {});
    for (const Run &run : runs) {
        if (!m_styleKnown || run.colour != m_shownColour) {
            m_shown.setRunColour(run.colour);
            m_shownColour = run.colour;
        }
        if (!m_styleKnown || run.bold != m_shownBold) {
            m_shown.setRunBold(run.bold);
            m_shownBold = run.bold;
        }
        m_styleKnown = true;
        m_shown.append(run.text);
    }
    m_sinceFlush.start();
    if (!runs.isEmpty())
        Q_EMIT flushed();
}

void DeferredPane::deliveryRoundWritten()
{
    if (m_waitingForRound || (hasPending() && frameElapsed()))
        flush();
}

void DeferredPane::schedule()
{
    if (m_frame.isActive())
        return;
    const qint64 sinceFlush = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : kFrameMs;
    m_frame.start(int(std::max<qint64>(0, kFrameMs - sinceFlush)));
}

void DeferredPane::frameDue()
{
    if (!m_waitingForRound && m_deliveryBusy && m_deliveryBusy()) {
        m_waitingForRound = true;
        // A round comes within a tick; should none come, the text is shown
        // all the same.
        m_frame.start(kLongestWaitMs);
        return;
    }
    flush();
}

bool DeferredPane::frameElapsed() const
{
    return !m_sinceFlush.isValid() || m_sinceFlush.elapsed() >= kFrameMs;
}
