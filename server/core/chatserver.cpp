#include "server/core/chatserver.h"

#include "common/net/portnumber.h"
#include "common/net/protocol.h"
#include "common/net/socketstate.h"
#include "server/core/banlist.h"
#include "server/core/clientreader.h"
#include "server/core/floodguard.h"
#include "server/core/namewait.h"
#include "server/core/outboxes.h"
#include "server/core/panelstate.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"
#include "server/core/tcptransport.h"
#include "server/core/turnaways.h"
#include "server/settings/serversettings.h"

#include <QTcpSocket>

namespace {

using Picture = PanelState::Picture;

// An address turned away for its share is named in the pane at most this
// often: whoever keeps trying from there must not fill the pane and the log.
constexpr int kAddressNoticeQuietMs = 60'000;
// Addresses remembered for that; beyond it the memory starts afresh, so a
// stream of new addresses cannot grow it.
constexpr qsizetype kMaxAddressNotices = 256;

// Decimal digits only (blanks around them allowed); anything else, the
// empty text included, is no number.
std::optional<qulonglong> parseDigits(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    // A sign fails here too, so "-1" is reported as not a number and not as out of range.
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    // Too many digits for any counter: as large as can be.
    return ok ? value : std::numeric_limits<qulonglong>::max();
}

} // namespace

ChatServer::ChatServer(ServerSettings &settings, SlotTable &slotTable, Outboxes &outboxes, ServerPane &pane,
                       PanelState &panel, const BanList &bans, const ServerLimits &limits, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_slots(slotTable)
    , m_outboxes(outboxes)
    , m_pane(pane)
    , m_panel(panel)
    , m_bans(bans)
    , m_limits(limits)
    , m_turnAways(new TurnAways(limits, this))
    , m_reader(new ClientReader(slotTable, outboxes, limits, this))
    , m_floodGuard(new FloodGuard(slotTable, settings, outboxes, limits, this))
    , m_nameWait(new NameWait(slotTable, limits.nameWaitMs, this))
{
    connect(&m_listener, &QTcpServer::newConnection, this, &ChatServer::onNewConnection);
    connect(m_reader, &ClientReader::clientData, m_floodGuard,
            [this](int slot, const QString &text) { m_floodGuard->take(slot, text, FloodGuard::Kind::Message); });
    connect(m_reader, &ClientReader::chatContinued, m_floodGuard, [this](int slot, const QString &text) {
        m_floodGuard->take(slot, text, FloodGuard::Kind::ChatContinuation);
    });
    // What a kicked or banned client sends reaches nobody, even what it sent
    // before and the guard held back.
    connect(m_floodGuard, &FloodGuard::passed, this, [this](int slot, const QString &text, FloodGuard::Kind kind) {
        if (m_slots.at(slot).dismissed)
            return;
        if (kind == FloodGuard::Kind::ChatContinuation)
            Q_EMIT chatContinued(slot, text);
        else
            Q_EMIT clientData(slot, text);
    });
    connect(m_floodGuard, &FloodGuard::holdingChanged, this, &ChatServer::senderHeldBack);
    // Queued: the cut may not run inside the read or the dispatch that
    // caused it, and by then the slot may hold a newcomer.
    connect(m_floodGuard, &FloodGuard::flooding, this, [this](int slot) {
        const quint32 generation = m_slots.at(slot).generation;
        QMetaObject::invokeMethod(
            this,
            [this, slot, generation] {
                if (m_slots.at(slot).generation == generation)
                    disconnectClient(slot);
            },
            Qt::QueuedConnection);
    });
    // Queued: it may not run inside the send that caused it.
    connect(
        &m_outboxes, &Outboxes::clientNotReading, this,
        [this](int slot) {
            // Still the connection that stopped reading: the slot may have
            // been freed, even taken by a newcomer, since.
            if (m_slots.at(slot).cutPending)
                disconnectClient(slot);
        },
        Qt::QueuedConnection);
    connect(m_nameWait, &NameWait::expired, this, &ChatServer::disconnectClient);
}

ChatServer::~ChatServer()
{
    for (int i = 1; i <= m_slots.slotCount(); ++i) {
        if (SlotTransport *socket = m_slots.at(i).socket) {
            socket->disconnect(this);
            m_slots.at(i).socket = nullptr;
            delete socket;
        }
    }
}

int ChatServer::pendingTurnAways() const
{
    return m_turnAways->pendingCount();
}

bool ChatServer::isHoldingBack(int slot) const
{
    return m_floodGuard->isHolding(slot);
}

qsizetype ChatServer::heldBackMessages(int slot) const
{
    return m_floodGuard->waitingMessages(slot);
}

QString ChatServer::listenFailureLine(const QString &port, QAbstractSocket::SocketError error, const QString &errorText)
{
    if (error == QAbstractSocket::AddressInUseError)
        return ServerText::portInUse(port);
    if (error == QAbstractSocket::SocketAccessError)
        return ServerText::portReserved(port);
    return ServerText::portNotListenable(port, errorText);
}

bool ChatServer::start()
{
    if (isListening())
        return true;

    quint16 port = 0;
    QString portText;
    if (m_portOverride) {
        port = *m_portOverride;
        portText = QString::number(port);
    } else {
        portText = m_settings.PortNumber.trimmed();
        const PortNumber::Parsed parsed = PortNumber::parse(portText);
        if (parsed.reading == PortNumber::Reading::NotANumber) {
            m_pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::portNotANumber(portText));
            return false;
        }
        if (parsed.reading == PortNumber::Reading::OutOfRange) {
            m_pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::portOutOfRange(portText));
            return false;
        }
        port = parsed.port;
    }

    if (!m_listener.listen(m_listenAddress, port)) {
        m_pane.ShowLine(TextRole::Stat,
                        Wire::StatTag
                            + listenFailureLine(portText, m_listener.serverError(), m_listener.errorString()));
        return false;
    }

    m_pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::ServerStarted);
    m_panel.setShown(Picture::StartPic, false);
    for (Picture p : {Picture::StopPic, Picture::KickPic, Picture::BanPic, Picture::OpPic})
        m_panel.setShown(p, true);
    m_panel.setShown(Picture::DeopPic, false);
    m_activeUserLimit = userLimitFromSettings();
    Q_EMIT chatServiceStarted(listeningPort());
    return true;
}

int ChatServer::userLimitFromSettings()
{
    const QString text = m_settings.UserLimit.trimmed();
    const std::optional<qulonglong> number = parseDigits(text);
    if (!number) {
        m_pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::userLimitNotANumber(text));
        return 0;
    }
    if (*number > qulonglong(ServerLimits::kMaxUserLimit)) {
        m_pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::userLimitAboveMaximum(text));
        return ServerLimits::kMaxUserLimit;
    }
    return int(*number);
}

void ChatServer::stop()
{
    if (!isListening())
        return;
    m_panel.setShown(Picture::StopPic, false);
    m_panel.setShown(Picture::StartPic, true);
    m_pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::ServerShutDown);
    m_listener.close();
    m_turnAways->closeAll();
    m_nameWait->clear();
    // Quietly: no word to the clients, no leave lines.
    for (int i = 1; i <= m_slots.slotCount(); ++i) {
        const bool wasInUse = m_slots.at(i).socket != nullptr;
        freeSlot(i);
        if (wasInUse)
            Q_EMIT slotFreed(i);
    }
    Q_EMIT chatServiceStopped();
}

void ChatServer::shutDownQuietly()
{
    const bool wasListening = isListening();
    m_listener.close();
    m_turnAways->closeAll();
    m_nameWait->clear();
    for (int i = 1; i <= m_slots.slotCount(); ++i) {
        if (m_slots.at(i).socket) {
            freeSlot(i);
            Q_EMIT slotFreed(i);
        }
    }
    if (wasListening)
        Q_EMIT chatServiceStopped();
}

void ChatServer::onNewConnection()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        // The system's buffer for a client stays small; what waits is in
        // the outbox, where the bounds see it.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, ServerLimits::kSendBufferBytes);
        // Each paced message leaves in its own segment at once. With Nagle's
        // delay a message could wait for the client's delayed
        // acknowledgement and then travel, and be read, together with the
        // next one.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *transport = new TcpTransport(socket, this);
        transport->setReadBufferSize(m_limits.readBufferBytes);
        admit(transport);
    }
}

void ChatServer::admit(SlotTransport *socket)
{
    socket->setParent(this);
    const QString address = SocketState::dottedAddress(socket->peerAddress());
    if (m_bans.isBanned(address)) {
        AdmitConnection(0, Admission::Banned, socket);
        return;
    }
    // Told as "full": to this address the server is.
    const int share = addressShare();
    if (m_slots.connectionsFrom(address) >= share) {
        noteAddressTurnedAway(address, share);
        AdmitConnection(0, Admission::Extra, socket);
        return;
    }
    if (const int free = m_slots.lowestFreeSlot()) {
        AdmitConnection(free, Admission::Old, socket);
        return;
    }
    if (m_slots.slotCount() < m_activeUserLimit)
        AdmitConnection(0, Admission::New, socket);
    else
        AdmitConnection(0, Admission::Extra, socket);
}

int ChatServer::addressShare() const
{
    if (const int chosen = m_settings.preferences.connectionsPerAddress)
        return chosen;
    // Slots beyond a lowered limit stay in use, so they count as room too.
    const int room = std::max(m_activeUserLimit, m_slots.slotCount());
    return std::min(ServerPreferences::kAutomaticConnectionsPerAddress,
                    std::max(1, room - ServerLimits::kSlotsKeptForOtherAddresses));
}

void ChatServer::noteAddressTurnedAway(const QString &address, int share)
{
    const auto known = m_addressNoticeQuietUntil.constFind(address);
    if (known != m_addressNoticeQuietUntil.cend() && !known->hasExpired())
        return;
    if (m_addressNoticeQuietUntil.size() >= kMaxAddressNotices)
        m_addressNoticeQuietUntil.clear();
    m_addressNoticeQuietUntil.insert(address, QDeadlineTimer(kAddressNoticeQuietMs));
    m_pane.ShowLine(TextRole::Stat,
                    Wire::StatTag + ServerText::turnedAwayForShare(address, share, ServerPreferences::FileName));
}

void ChatServer::AdmitConnection(int slot, Admission kind, SlotTransport *socket)
{
    switch (kind) {
    case Admission::Banned: m_turnAways->turnAway(socket, Wire::AddressBannedTag); return;
    case Admission::Extra: m_turnAways->turnAway(socket, Wire::ServerFullTag); return;
    case Admission::New: slot = m_slots.createSlot(); break;
    case Admission::Old: break;
    }

    ClientSlot &s = m_slots.at(slot);
    s.socket = socket;
    s.connected = socket->isConnected();
    s.address = SocketState::dottedAddress(socket->peerAddress());
    s.cutPending = false;
    s.dismissed = false;
    const quint32 generation = ++s.generation;
    m_outboxes.clear(slot);
    m_reader->startSlot(slot);
    m_floodGuard->startSlot(slot);

    connect(socket, &SlotTransport::readyRead, this, [this, slot] { readClient(slot); });
    connect(socket, &SlotTransport::refused, this,
            [this, slot](const QString &note) { m_outboxes.sendDirect(slot, note); });
    // Direct: the slot knows at once what the socket knows.
    connect(socket, &SlotTransport::closed, this, [this, slot, socket] {
        ClientSlot &c = m_slots.at(slot);
        if (c.socket == socket)
            c.connected = false;
    });
    // Queued, so a close found while sending never runs inside that send.
    connect(
        socket, &SlotTransport::closed, this, [this, slot, generation] { onClientClosed(slot, generation); },
        Qt::QueuedConnection);

    m_slots.setShown(slot, true);
    m_slots.setNameColour(slot, m_settings.colour(ServerSettings::Colour::ConnectingUser));
    m_slots.setName(slot, Wire::ConnectingName);
    m_slots.setStatus(slot, SlotStatus::Connecting);
    m_outboxes.sendDirect(slot, Wire::StatTag + Wire::Welcome);
    m_nameWait->watch(slot);
    Q_EMIT slotAdmitted(slot);

    // Whatever arrived with the connection is read now: readyRead has fired
    // before the slot listened.
    readClient(slot);
}

void ChatServer::readClient(int slot)
{
    // A sender held back by the flood guard is read all the same: left in
    // the system, what he sends meanwhile would travel joined and be read as
    // one message, so a chat line could carry the private message written
    // after it to everybody. The guard bounds what waits instead.
    const SlotTransport *socket = m_slots.at(slot).socket;
    if (socket && socket->hasUnread())
        m_reader->readClient(slot);
}

// Only cuts the connection. The slot keeps its socket and name until the queued onClientClosed()
// runs, so the caller can go on using the slot and the leave notice is still given.
void ChatServer::disconnectClient(int slot)
{
    if (!m_slots.isClientSlot(slot))
        return;
    ClientSlot &s = m_slots.at(slot);
    if (!s.socket)
        return;
    const quint32 generation = s.generation;
    s.socket->abort();
    // The state change may already have been reported; the close path
    // runs once either way.
    QMetaObject::invokeMethod(
        this, [this, slot, generation] { onClientClosed(slot, generation); }, Qt::QueuedConnection);
}

void ChatServer::onClientClosed(int slot, quint32 generation)
{
    ClientSlot &s = m_slots.at(slot);
    if (s.generation != generation || !s.socket)
        return; // already handled, or the slot has a new client by now

    // What the client sent before it went is handled before its leave.
    m_reader->drain(slot);
    m_floodGuard->release(slot);
    if (s.generation != generation || !s.socket)
        return; // the last message ended the connection itself

    Q_EMIT clientLeaving(slot, s.name);
    if (m_panel.selectedSlot() == slot) {
        m_panel.setShown(Picture::OpPic, true);
        m_panel.setShown(Picture::DeopPic, false);
    }
    freeSlot(slot);
    Q_EMIT slotFreed(slot);
}

void ChatServer::freeSlot(int slot)
{
    ClientSlot &s = m_slots.at(slot);
    if (SlotTransport *socket = s.socket) {
        s.socket = nullptr;
        s.connected = false;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_outboxes.clear(slot);
    m_reader->forget(slot);
    m_floodGuard->forget(slot);
    s.cutPending = false;
    m_slots.setName(slot, Wire::FreeSlotName);
    m_slots.setShown(slot, false);
    m_slots.setStatus(slot, SlotStatus::NonOp);
    m_slots.setNameColour(slot, m_settings.colour(ServerSettings::Colour::ConnectingUser));
}
