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
    , m_rules{limits.maxMessageBytes, limits.messageQuietMs, limits.messageUnfinishedWaitMs}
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
    ClientSlot &s = m_slots.at(slot);
    s.assembler = MessageAssembler(m_rules);
    // Known from the accept on: both ends agreed on it in the handshake.
    s.assembler.setSegmentBytes(s.socket ? s.socket->segmentBytes() : 0);
    s.cutRoute.reset();
}

void ClientReader::forget(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    s.assembler.clear();
    s.cutRoute.reset();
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
        handOn(slot, wholeMessages(s.socket->takeMessages()));
        return;
    }
    const QByteArray bytes = s.socket->takeAvailable();
    // The socket's buffer is bounded, so the system may hold more of the
    // message than this read took: it is judged once all of it is read.
    const bool moreToRead = s.socket->unreadInSystem() > 0;
    handOn(slot, s.assembler.take(bytes, m_clock.elapsed(), moreToRead));
    if (s.socket && s.assembler.isWaiting())
        watchForQuiet(slot);
}

void ClientReader::drain(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    const qint64 now = m_clock.elapsed();
    QList<MessageAssembler::Message> messages;
    if (s.socket && s.socket->framing() == SlotTransport::Framing::Messages)
        messages = wholeMessages(s.socket->takeMessages());
    else if (s.socket && s.socket->hasUnread())
        messages = s.assembler.take(s.socket->takeAvailable(), now);
    MessageAssembler::Message held = s.assembler.takeHeld(now);
    if (!held.bytes.isEmpty())
        messages.append(std::move(held));
    handOn(slot, messages);
}

QList<MessageAssembler::Message> ClientReader::wholeMessages(const QList<QByteArray> &frames)
{
    QList<MessageAssembler::Message> messages;
    messages.reserve(frames.size());
    for (const QByteArray &frame : frames)
        messages.append(MessageAssembler::Message{frame});
    return messages;
}

void ClientReader::handOn(int slot, const QList<MessageAssembler::Message> &messages)
{
    // A message can end the connection that sent it (a kick of oneself, a
    // backlog cut); what follows it then belongs to no one.
    const quint32 generation = m_slots.at(slot).generation;
    for (const MessageAssembler::Message &message : messages) {
        ClientSlot &s = m_slots.at(slot);
        if (s.generation != generation)
            return;
        const CutMessageRoute::Piece piece = s.cutRoute.route(Cp1252::decode(message.bytes), message.follows);
        switch (piece.way) {
        case CutMessageRoute::Way::Dispatch: Q_EMIT clientData(slot, piece.text); break;
        case CutMessageRoute::Way::AsChat: Q_EMIT chatContinued(slot, piece.text); break;
        case CutMessageRoute::Way::Drop: break;
        }
    }
}

bool ClientReader::hasUnread(const ClientSlot &s)
{
    return s.socket && (s.socket->hasUnread() || s.socket->unreadInSystem() > 0);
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
        ClientSlot &s = m_slots.at(slot);
        if (!s.assembler.isWaiting())
            continue;
        // More of it has arrived since (the loop was busy, or reading is
        // paused): the message is judged again once that is read.
        if (hasUnread(s)) {
            if (m_outboxes.isReadingPaused()) {
                m_unreadDuringPause = true;
                s.assembler.take({}, now, true);
                watchForQuiet(slot);
            } else {
                takeClientData(slot);
            }
            continue;
        }
        const MessageAssembler::Message message = s.assembler.takeHeld(now);
        if (!message.bytes.isEmpty())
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
