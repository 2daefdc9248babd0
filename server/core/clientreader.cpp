#include "server/core/clientreader.h"

#include "common/net/cp1252.h"
#include "server/core/outboxes.h"
#include "server/core/slottable.h"
#include "server/core/slottransport.h"

#include <algorithm>

ClientReader::ClientReader(SlotTable &slotTable, Outboxes &outboxes, const ServerLimits &limits, QObject *parent)
    : QObject(parent)
    , m_slots(slotTable)
    , m_outboxes(outboxes)
    , m_rules{limits.maxMessageBytes, limits.messageQuietMs}
{
    m_clock.start();
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_quietTimer, &QTimer::timeout, this, &ClientReader::takeQuietMessages);
    // Queued: a resume must not run inside the send that drained the queues.
    connect(
        &m_outboxes, &Outboxes::readingPausedChanged, this,
        [this](bool paused) {
            if (!paused)
                resumeReading();
        },
        Qt::QueuedConnection);
}

void ClientReader::startSlot(int slot)
{
    m_slots.at(slot).assembler = MessageAssembler(m_rules);
}

void ClientReader::forget(int slot)
{
    m_slots.at(slot).assembler.clear();
}

void ClientReader::readClient(int slot)
{
    if (m_outboxes.isReadingPaused()) {
        m_unreadDuringPause = true;
        return; // left in the socket; TCP slows the sender meanwhile
    }
    // Clients left unread by a pause are taken up in turn first: a flooder
    // whose data keeps arriving would otherwise be read ahead of them every
    // time, and bring the pause back before their turn.
    if (m_unreadDuringPause) {
        resumeReading();
        return;
    }
    takeClientData(slot);
}

void ClientReader::takeClientData(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    if (!s.socket)
        return;
    // A framed connection's messages are whole already.
    if (s.socket->framing() == SlotTransport::Framing::Messages) {
        handOn(slot, s.socket->takeMessages());
        return;
    }
    const QByteArray bytes = s.socket->takeAvailable();
    handOn(slot, s.assembler.take(bytes, m_clock.elapsed()));
    if (s.socket && s.assembler.isWaiting())
        watchForQuiet(slot);
}

void ClientReader::drain(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    QList<QByteArray> messages;
    if (s.socket && s.socket->framing() == SlotTransport::Framing::Messages)
        messages = s.socket->takeMessages();
    else if (s.socket && s.socket->hasUnread())
        messages = s.assembler.take(s.socket->takeAvailable(), m_clock.elapsed());
    const QByteArray held = s.assembler.takeHeld();
    if (!held.isEmpty())
        messages.append(held);
    handOn(slot, messages);
}

void ClientReader::handOn(int slot, const QList<QByteArray> &messages)
{
    // A message can end the connection that sent it (a kick of oneself, a
    // backlog cut); what follows it then belongs to no one.
    const quint32 generation = m_slots.at(slot).generation;
    for (const QByteArray &message : messages) {
        if (m_slots.at(slot).generation != generation)
            return;
        Q_EMIT clientData(slot, Cp1252::decode(message));
    }
}

void ClientReader::watchForQuiet(int slot)
{
    if (std::find(m_assembling.begin(), m_assembling.end(), slot) == m_assembling.end())
        m_assembling.push_back(slot);
    armQuietTimer();
}

void ClientReader::takeQuietMessages()
{
    const qint64 now = m_clock.elapsed();
    // Taken out first: handing a message on may read, admit or free slots.
    std::vector<int> due;
    std::erase_if(m_assembling, [&](int slot) {
        const MessageAssembler &assembler = m_slots.at(slot).assembler;
        if (!assembler.isWaiting())
            return true;
        if (assembler.dueAtMs() > now)
            return false;
        due.push_back(slot);
        return true;
    });
    for (int slot : due) {
        const QByteArray message = m_slots.at(slot).assembler.takeHeld();
        if (!message.isEmpty())
            handOn(slot, {message});
    }
    armQuietTimer();
}

void ClientReader::armQuietTimer()
{
    qint64 first = -1;
    for (int slot : m_assembling) {
        const qint64 due = m_slots.at(slot).assembler.dueAtMs();
        if (first < 0 || due < first)
            first = due;
    }
    if (first < 0) {
        m_quietTimer.stop();
        return;
    }
    m_quietTimer.start(int(std::max<qint64>(0, first - m_clock.elapsed())));
}

void ClientReader::resumeReading()
{
    const int count = m_slots.slotCount();
    const int first = m_resumeCursor;
    for (int step = 0; step < count; ++step) {
        if (m_outboxes.isReadingPaused())
            return; // the rest wait for the next resume, from here on
        const int slot = (first - 1 + step) % count + 1;
        const SlotTransport *socket = m_slots.at(slot).socket;
        if (socket && socket->hasUnread()) {
            m_resumeCursor = slot % count + 1;
            takeClientData(slot);
        }
    }
    m_unreadDuringPause = false;
}
