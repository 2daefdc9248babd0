/*
 * Feeds the bytes of one connection to a MessageAssembler and emits the messages it gives back.
 * Each read ends in take(), which also sets the one-shot timer to the moment a held message falls
 * due; due() and flush() then take that message out. All times are milliseconds since the clock
 * started in the constructor.
 */
#include "common/net/timedassembler.h"

#include "common/net/tcppath.h"

#include <QTcpSocket>

#include <algorithm>

TimedAssembler::TimedAssembler(const MessageAssembler::Rules &rules, QObject *parent)
    : QObject(parent)
    , m_rules(rules)
    , m_assembler(rules)
{
    m_clock.start();
    m_dueTimer.setSingleShot(true);
    m_dueTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_dueTimer, &QTimer::timeout, this, &TimedAssembler::due);
}

void TimedAssembler::attach(QTcpSocket *socket)
{
    clear();
    m_socket = socket;
}

void TimedAssembler::readSocket()
{
    if (!m_socket)
        return;
    // Asked at every read: the socket may have been connecting when it was
    // attached, and the path's segments may shrink on the way.
    m_assembler.setSegmentBytes(TcpPath::segmentBytes(m_socket->socketDescriptor()));
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    take(bytes, TcpPath::unreadBytes(*m_socket) > 0);
}

void TimedAssembler::take(const QByteArray &bytes, bool moreToRead)
{
    const QList<MessageAssembler::Message> messages = m_assembler.take(bytes, m_clock.elapsed(), moreToRead);
    armTimer();
    handOn(messages);
}

void TimedAssembler::armTimer()
{
    // A due time already past counts as 0, and the timer fires on the next pass of the event loop:
    // due at 120 with the clock at 150 would otherwise give -30.
    if (m_assembler.isWaiting())
        m_dueTimer.start(int(std::max<qint64>(0, m_assembler.dueAtMs() - m_clock.elapsed())));
    else
        m_dueTimer.stop();
}

void TimedAssembler::due()
{
    // More has arrived since the last read: the message is judged again
    // once that is read too.
    if (m_socket && TcpPath::unreadBytes(*m_socket) > 0) {
        readSocket();
        return;
    }
    handOn({m_assembler.takeHeld(m_clock.elapsed())});
}

void TimedAssembler::flush()
{
    if (m_socket && m_socket->bytesAvailable() > 0)
        readSocket();
    // Comes after the read, because readSocket() may have set the timer again.
    m_dueTimer.stop();
    handOn({m_assembler.takeHeld(m_clock.elapsed())});
}

void TimedAssembler::clear()
{
    // Ends a handOn() loop that is still running further up the stack: its copy of the number no
    // longer matches, so the rest of its list is dropped.
    ++m_generation;
    m_dueTimer.stop();
    m_assembler = MessageAssembler(m_rules);
}

void TimedAssembler::handOn(const QList<MessageAssembler::Message> &messages)
{
    const quint32 generation = m_generation;
    for (const MessageAssembler::Message &message : messages) {
        if (m_generation != generation)
            return;
        if (!message.bytes.isEmpty())
            Q_EMIT messageReady(message.bytes, message.follows);
    }
}
