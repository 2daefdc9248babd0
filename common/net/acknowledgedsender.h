#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <deque>

class QTcpSocket;

// Writes a connection's messages one at a time: the next only once the peer
// has acknowledged every byte of the one before.
//
// The other side of the chat protocol knows no framing but the segments it
// reads. Two messages in flight together can leave in one segment when TCP
// resends after a loss (it joins what it resends), and are then read as one
// message: a chat line followed by a private message would reach everybody
// as one public line. Waiting for the acknowledgement costs a message sent
// right behind another one round trip; a message on its own leaves at once.
//
// Lives as a child of its socket, so what still waits when the session lets
// the socket go is handed over before the socket closes (drained).
class AcknowledgedSender : public QObject
{
    Q_OBJECT

public:
    // How often the acknowledgement is looked at while a message waits: far
    // below a round trip on any network, and only while something waits.
    static constexpr int kPollIntervalMs = 2;

    explicit AcknowledgedSender(QTcpSocket &socket);

    // Queues one message; it leaves as one write when its turn comes.
    void send(const QByteArray &message);

    // Nothing waits and everything written has been acknowledged.
    bool isDrained() const;
    // drained is to be told once this is so.
    void reportWhenDrained();

    // The messages that still wait.
    qsizetype waitingMessages() const { return qsizetype(m_waiting.size()); }

Q_SIGNALS:
    // Everything queued has left and been acknowledged (once, after
    // reportWhenDrained).
    void drained();

private:
    void sendDue();
    bool previousAcknowledged() const;

    QTcpSocket &m_socket;
    std::deque<QByteArray> m_waiting;
    QTimer m_poll;
    bool m_reportDrain = false;
};
