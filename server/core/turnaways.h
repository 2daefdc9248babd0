#pragma once

#include "server/core/serverlimits.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <deque>

class SlotTransport;

// Connections the server turns away (banned address, server full). Each gets
// its one message at once; then the server waits for the client to close,
// at most turnAwayWaitMs, and closes its end. Any number may wait at once, up
// to maxPendingTurnAways; beyond that the oldest is closed early.
class TurnAways : public QObject
{
    Q_OBJECT

public:
    TurnAways(const ServerLimits &limits, QObject *parent = nullptr);
    ~TurnAways() override;

    // Takes over a connected transport, sends `message` as its only message and
    // waits for the close.
    void turnAway(SlotTransport *socket, const QString &message);

    int pendingCount() const { return int(m_pending.size()); }

    // Closes every waiting connection at once (the server is shutting down).
    void closeAll();

private:
    struct Pending
    {
        SlotTransport *socket;
        QDeadlineTimer deadline;
    };

    void onClosed(SlotTransport *socket);
    void closeExpired();
    void release(SlotTransport *socket);
    void scheduleNext();

    const ServerLimits &m_limits;
    // Oldest first; every entry waits equally long, so deadlines rise too.
    std::deque<Pending> m_pending;
    QTimer m_timer;
};
