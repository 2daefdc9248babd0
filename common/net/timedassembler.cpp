/*
 * Drives a MessageAssembler with a single-shot timer: take() passes on finished messages and
 * re-arms the timer for held bytes, and its timeout runs flush().
 */
#include "common/net/timedassembler.h"

#include <algorithm>

TimedAssembler::TimedAssembler(const MessageAssembler::Rules &rules, QObject *parent)
    : QObject(parent)
    , m_assembler(rules)
{
    m_clock.start();
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_quietTimer, &QTimer::timeout, this, &TimedAssembler::flush);
}

void TimedAssembler::take(const QByteArray &bytes)
{
    const QList<QByteArray> messages = m_assembler.take(bytes, m_clock.elapsed());
    // The timer is settled before the signals go out, so when a slot calls clear(), take() does
    // not start it again afterwards.
    if (m_assembler.isWaiting())
        m_quietTimer.start(int(std::max<qint64>(0, m_assembler.dueAtMs() - m_clock.elapsed())));
    else
        m_quietTimer.stop();
    for (const QByteArray &message : messages)
        Q_EMIT messageReady(message);
}

void TimedAssembler::flush()
{
    m_quietTimer.stop();
    const QByteArray held = m_assembler.takeHeld();
    if (!held.isEmpty())
        Q_EMIT messageReady(held);
}

void TimedAssembler::clear()
{
    m_quietTimer.stop();
    m_assembler.clear();
}
