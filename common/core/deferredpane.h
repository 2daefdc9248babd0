#pragma once

#include "common/core/panesink.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

// A chat pane that never makes delivery wait.
//
// Laying out and drawing text is the slowest thing a window does, and a
// server appends a line to its pane for every line it relays. This sink holds
// what is appended, in its styles and order, and hands it to the shown pane
// at most once per frame, at a moment when no client is waiting for a
// message: while the delivery side says it is busy (messages are queued for
// its next round), a due hand-over waits for deliveryRoundWritten(). The
// delivery side writes a round every few milliseconds while busy, so the
// pane lags by a frame or a round, never more.
//
// Reading the text (plainText) hands over first, so a caller always reads
// everything appended so far.
class DeferredPane : public QObject, public PaneSink
{
    Q_OBJECT

public:
    // The shortest time between two hand-overs: one frame of a 60 Hz screen.
    static constexpr int kFrameMs = 16;
    // The longest a due hand-over waits for a delivery round.
    static constexpr int kLongestWaitMs = 100;

    // The shown pane must outlive this sink.
    explicit DeferredPane(PaneSink &shown, QObject *parent = nullptr);

    // Whether messages are waiting to be delivered now. Unset: never.
    void setDeliveryBusy(std::function<bool()> busy);

    void setRunColour(Bgr colour) override;
    void setRunBold(bool bold) override;
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override;
    QString selectedText() const override;

    // Hands everything held to the shown pane now.
    void flush();
    bool hasPending() const { return !m_pending.isEmpty(); }

public Q_SLOTS:
    // Delivery has just written a round and the next is some milliseconds
    // away: a hand-over that is due happens now.
    void deliveryRoundWritten();

Q_SIGNALS:
    // Everything held went to the shown pane.
    void flushed();

private:
    // Text in one style, as it will be appended.
    struct Run
    {
        Bgr colour;
        bool bold;
        QString text;
    };

    void schedule();
    void frameDue();
    bool frameElapsed() const;

    PaneSink &m_shown;
    std::function<bool()> m_deliveryBusy;
    QList<Run> m_pending;
    // The style of later appends, and the style the shown pane was last given.
    Bgr m_colour = 0;
    bool m_bold = false;
    Bgr m_shownColour = 0;
    bool m_shownBold = false;
    bool m_styleKnown = false;
    QTimer m_frame;
    QElapsedTimer m_sinceFlush;
    // The frame has passed but delivery was busy: hand over after its round.
    bool m_waitingForRound = false;
};
