#include "server/core/chatserver.h"

#include "common/net/protocol.h"
#include "common/net/socketstate.h"
#include "server/core/banlist.h"
#include "server/core/clientreader.h"
#include "server/core/outboxes.h"
#include "server/core/panelstate.h"
#include "server/core/serverpane.h"
#include "server/core/slottable.h"
#include "server/core/turnaways.h"
#include "server/settings/serversettings.h"

#include <QTcpSocket>

namespace {

using Picture = PanelState::Picture;

const QString kChoosePort = QStringLiteral("Choose A Port From 1024 To 65535 In The Options.");

// Decimal digits only (blanks around them allowed); anything else, the
// empty text included, is no number.
std::optional<qulonglong> parseDigits(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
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
{
    connect(&m_listener, &QTcpServer::newConnection, this, &ChatServer::onNewConnection);
    connect(m_reader, &ClientReader::clientData, this, &ChatServer::clientData);
    connect(m_reader, &ClientReader::chatContinued, this, &ChatServer::chatContinued);
    // Queued: it may not run inside the send or the dispatch that caused it.
    connect(
        &m_outboxes, &Outboxes::clientOverloaded, this,
        [this](int slot) {
            // Still the connection that overran: the slot may have been
            // freed, even taken by a newcomer, since.
            if (m_slots.at(slot).cutPending)
                disconnectClient(slot);
        },
        Qt::QueuedConnection);
}

ChatServer::~ChatServer()
{
    for (int i = 1; i <= m_slots.slotCount(); ++i) {
        if (QTcpSocket *socket = m_slots.at(i).socket) {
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

QString ChatServer::listenFailureLine(const QString &port, QAbstractSocket::SocketError error, const QString &errorText)
{
    const QString cannot = QStringLiteral("*** Cannot Start The Server: Port ") + port;
    if (error == QAbstractSocket::AddressInUseError)
        return cannot + QStringLiteral(" Is Already In Use By Another Program. Choose Another Port In The Options.");
    if (error == QAbstractSocket::SocketAccessError)
        return cannot
               + QStringLiteral(" Needs Administrator Rights (Ports Below 1024 Are Reserved). "
                                "Choose A Port Above 1023 In The Options.");
    return cannot + QStringLiteral(" Cannot Be Listened On (") + errorText + QStringLiteral("). ") + kChoosePort;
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
        const std::optional<qulonglong> number = parseDigits(portText);
        const QString cannot = QStringLiteral("*** Cannot Start The Server: Port ");
        if (!number) {
            m_pane.ShowLine(TextRole::Stat, Wire::StatTag + cannot + u'"' + portText
                                                + QStringLiteral("\" Is Not A Number. ") + kChoosePort);
            return false;
        }
        if (*number < 1 || *number > 65535) {
            m_pane.ShowLine(TextRole::Stat, Wire::StatTag + cannot + portText
                                                + QStringLiteral(" Is Outside 1 To 65535. ") + kChoosePort);
            return false;
        }
        port = quint16(*number);
    }

    if (!m_listener.listen(m_listenAddress, port)) {
        m_pane.ShowLine(TextRole::Stat,
                        Wire::StatTag
                            + listenFailureLine(portText, m_listener.serverError(), m_listener.errorString()));
        return false;
    }

    m_pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** Multi Server Started."));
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
        m_pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** User Limit \"") + text
                                            + QStringLiteral("\" Is Not A Number: No Users Will Be Admitted. "
                                                             "Set A Limit From 0 To 999 In The Options."));
        return 0;
    }
    if (*number > qulonglong(ServerLimits::kMaxUserLimit)) {
        m_pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** User Limit ") + text
                                            + QStringLiteral(" Is Above 999: At Most 999 Users Will Be Admitted."));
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
    m_pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** Multi Server Shut Down."));
    m_listener.close();
    m_turnAways->closeAll();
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
    while (QTcpSocket *socket = m_listener.nextPendingConnection())
        admit(socket);
}

void ChatServer::admit(QTcpSocket *socket)
{
    socket->setParent(this);
    if (m_bans.isBanned(SocketState::dottedAddress(socket->peerAddress()))) {
        AdmitConnection(0, Admission::Banned, socket);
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

void ChatServer::AdmitConnection(int slot, Admission kind, QTcpSocket *socket)
{
    switch (kind) {
    case Admission::Banned: m_turnAways->turnAway(socket, Wire::AddressBannedTag); return;
    case Admission::Extra: m_turnAways->turnAway(socket, Wire::ServerFullTag); return;
    case Admission::New: slot = m_slots.createSlot(); break;
    case Admission::Old: break;
    }

    ClientSlot &s = m_slots.at(slot);
    s.socket = socket;
    s.connected = socket->state() == QAbstractSocket::ConnectedState;
    s.descriptor = socket->socketDescriptor();
    s.socketBuffered = false;
    s.address = SocketState::dottedAddress(socket->peerAddress());
    s.cutPending = false;
    const quint32 generation = ++s.generation;
    m_outboxes.clear(slot);
    m_reader->startSlot(slot);

    socket->setReadBufferSize(m_limits.readBufferBytes);
    // Each paced message leaves in its own segment at once. With Nagle's
    // delay a message could wait for the client's delayed acknowledgement
    // and then travel, and be read, together with the next one.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, [this, slot] { m_reader->readClient(slot); });
    // Direct: the slot knows at once what the socket knows.
    connect(socket, &QTcpSocket::stateChanged, this, [this, slot, socket](QAbstractSocket::SocketState state) {
        ClientSlot &c = m_slots.at(slot);
        if (c.socket == socket)
            c.connected = state == QAbstractSocket::ConnectedState;
    });
    // Queued, so a close found while sending never runs inside that send.
    connect(
        socket, &QTcpSocket::stateChanged, this,
        [this, slot, generation](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::UnconnectedState)
                onClientClosed(slot, generation);
        },
        Qt::QueuedConnection);

    m_slots.setShown(slot, true);
    m_slots.setNameColour(slot, m_settings.colour(ServerSettings::Colour::ConnectingUser));
    m_slots.setName(slot, Wire::ConnectingName);
    m_slots.setStatus(slot, SlotStatus::Connecting);
    m_outboxes.sendDirect(slot, Wire::StatTag + Wire::Welcome);
    Q_EMIT slotAdmitted(slot);

    // Whatever arrived with the connection is read now: readyRead has fired
    // before the slot listened.
    if (socket->bytesAvailable() > 0)
        m_reader->readClient(slot);
}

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
    if (QTcpSocket *socket = s.socket) {
        s.socket = nullptr;
        s.connected = false;
        s.descriptor = -1;
        s.socketBuffered = false;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_outboxes.clear(slot);
    m_reader->forget(slot);
    s.cutPending = false;
    m_slots.setName(slot, Wire::FreeSlotName);
    m_slots.setShown(slot, false);
    m_slots.setStatus(slot, SlotStatus::NonOp);
    m_slots.setNameColour(slot, m_settings.colour(ServerSettings::Colour::ConnectingUser));
}
