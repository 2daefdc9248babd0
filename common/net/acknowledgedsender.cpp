/*
 * Queues outgoing messages and passes them to the socket singly. A new message, the connected
 * signal, the poll timer and a drain request all lead to sendDue, which writes at most one message
 * per call and decides whether polling goes on.
 */
#include "common/net/acknowledgedsender.h"

#include "common/net/tcppath.h"

#include <QTcpSocket>

#include <utility>

AcknowledgedSender::AcknowledgedSender(QTcpSocket &socket)
    : QObject(&socket)
    , m_socket(socket)
{
    m_poll.setInterval(kPollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &AcknowledgedSender::sendDue);
    // What was queued before the connection stood leaves once it does.
    connect(&socket, &QAbstractSocket::connected, this, &AcknowledgedSender::sendDue);
}

void AcknowledgedSender::send(const QByteArray &message)
{
    m_waiting.push_back(message);
    sendDue();
}

bool AcknowledgedSender::isDrained() const
{
    return m_waiting.empty() && previousAcknowledged();
}

bool AcknowledgedSender::previousAcknowledged() const
{
    return TcpPath::unacknowledgedBytes(m_socket) == 0;
}

void AcknowledgedSender::reportWhenDrained()
{
    m_reportDrain = true;
    sendDue();
}

void AcknowledgedSender::sendDue()
{
    // The queue is kept while there is no connection; the connected signal calls this again.
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        m_poll.stop();
        return;
    }
    if (!m_waiting.empty() && previousAcknowledged()) {
        // One message, one write: the other side reads whatever one read
        // returns as one message.
        m_socket.write(m_waiting.front());
        m_waiting.pop_front();
    }
    // Without a drain request, nobody waits for the last message's acknowledgement, so polling
    // ends as soon as the queue is empty.
    if (!m_waiting.empty() || (m_reportDrain && !previousAcknowledged())) {
        if (!m_poll.isActive())
            m_poll.start();
        return;
    }
    m_poll.stop();
    // The flag is cleared before the signal, so a slot may ask for another report.
    if (std::exchange(m_reportDrain, false))
        Q_EMIT drained();
}
