/*
 * Gives a rejected connection its one message, then keeps it only until the client closes or its
 * deadline passes. turnAway appends to m_pending, and one timer is armed for the front entry. An
 * entry leaves the list before release ends its transport.
 */
#include "server/core/turnaways.h"

#include "common/net/cp1252.h"
#include "server/core/slottransport.h"

TurnAways::TurnAways(const ServerLimits &limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TurnAways::closeExpired);
}

TurnAways::~TurnAways()
{
    closeAll();
}

void TurnAways::turnAway(SlotTransport *socket, const QString &message)
{
    // With a limit of 2 and two waiting, the oldest goes first, so the list holds 2 again after
    // the push.
    if (int(m_pending.size()) >= m_limits.maxPendingTurnAways) {
        SlotTransport *oldest = m_pending.front().socket;
        m_pending.pop_front();
        release(oldest);
    }

    socket->setParent(this);
    socket->discardIncoming();
    // Queued: a close seen while writing below must not change the list
    // while this call still works on it.
    connect(
        socket, &SlotTransport::closed, this, [this, socket] { onClosed(socket); }, Qt::QueuedConnection);
    m_pending.push_back({socket, QDeadlineTimer(m_limits.turnAwayWaitMs)});

    // One short message to a fresh connection: the system takes it whole.
    socket->sendSome(Cp1252::encode(message), 0);
    scheduleNext();
}

void TurnAways::onClosed(SlotTransport *socket)
{
    // A queued close can still arrive after its entry was released; it then matches nothing and
    // changes nothing.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->socket == socket) {
            m_pending.erase(it);
            release(socket);
            scheduleNext();
            return;
        }
    }
}

void TurnAways::closeExpired()
{
    while (!m_pending.empty() && m_pending.front().deadline.hasExpired()) {
        SlotTransport *socket = m_pending.front().socket;
        m_pending.pop_front();
        release(socket);
    }
    // Re-arms for the next deadline, also when the timer fired slightly early and nothing had
    // expired.
    scheduleNext();
}

void TurnAways::closeAll()
{
    while (!m_pending.empty()) {
        SlotTransport *socket = m_pending.front().socket;
        m_pending.pop_front();
        release(socket);
    }
    m_timer.stop();
}

void TurnAways::release(SlotTransport *socket)
{
    // Disconnected first, because abort() can emit closed, which would queue another onClosed for
    // this transport.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TurnAways::scheduleNext()
{
    if (m_pending.empty()) {
        m_timer.stop();
        return;
    }
    m_timer.start(int(std::max<qint64>(0, m_pending.front().deadline.remainingTime())));
}
