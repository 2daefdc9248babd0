/*
 * Sends a refused client its message, then holds the socket until the peer closes or its time runs
 * out. turnAway() queues the socket with a deadline, and a single timer is aimed at the front
 * entry, the first to expire. Peer close, expiry, overflow and shutdown all take the entry off the
 * list before release() ends the socket.
 */
#include "server/core/turnaways.h"

#include "common/net/cp1252.h"

#include <QTcpSocket>

namespace {

// A turned-away client has nothing to say; what it sends anyway is dropped
// in chunks of this size.
constexpr qint64 kDiscardBufferBytes = 1024;

} // namespace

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

void TurnAways::turnAway(QTcpSocket *socket, const QString &message)
{
    if (int(m_pending.size()) >= m_limits.maxPendingTurnAways) {
        QTcpSocket *oldest = m_pending.front().socket;
        m_pending.pop_front();
        release(oldest);
    }

    socket->setParent(this);
    socket->setReadBufferSize(kDiscardBufferBytes);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    // Queued: a close seen while writing below must not change the list
    // while this call still works on it.
    connect(
        socket, &QTcpSocket::disconnected, this, [this, socket] { onClosed(socket); }, Qt::QueuedConnection);
    m_pending.push_back({socket, QDeadlineTimer(m_limits.turnAwayWaitMs)});

    socket->write(Cp1252::encode(message));
    socket->flush();
    scheduleNext();
}

void TurnAways::onClosed(QTcpSocket *socket)
{
    // A call already queued can still arrive after release() has disconnected the socket; the
    // search then finds no entry and nothing happens.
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
    // A timer that fires slightly early finds nothing expired here, and scheduleNext() waits out
    // the remainder.
    while (!m_pending.empty() && m_pending.front().deadline.hasExpired()) {
        QTcpSocket *socket = m_pending.front().socket;
        m_pending.pop_front();
        release(socket);
    }
    scheduleNext();
}

void TurnAways::closeAll()
{
    while (!m_pending.empty()) {
        QTcpSocket *socket = m_pending.front().socket;
        m_pending.pop_front();
        release(socket);
    }
    m_timer.stop();
}

void TurnAways::release(QTcpSocket *socket)
{
    // Disconnecting first keeps the signal that abort() raises from coming back as onClosed().
    // Deletion is deferred because a signal of this socket may still be running.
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
