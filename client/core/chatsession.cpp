/*
 * Runs one chat connection, as caller or as listener, and keeps status text, pictures and pane
 * lines in step with it. At most one of m_server and m_socket is set, so closeChatSocket must run
 * before a new one takes its place. Arriving bytes pass through m_incoming, which joins them into
 * messages for messageArrived; send goes the other way. A lost connection goes through
 * closeChatSocket and then EndSession, which either comes to rest or starts the timer that calls
 * Connect or Listen again.
 */
#include "client/core/chatsession.h"

#include "client/core/clienttexts.h"
#include "client/core/clocktext.h"
#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "common/net/socketstate.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>

ChatSession::ChatSession(ClientSettings &settings, PaneSink &pane, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_pane(pane, settings)
    , m_incoming({kMaxHeldBytes, kMessageQuietMs})
{
    connect(&m_incoming, &TimedAssembler::messageReady, this,
            [this](const QByteArray &message, MessageAssembler::Follows follows) {
                Q_EMIT messageArrived(Cp1252::decode(message), follows);
            });
    m_statusTimer.setInterval(kStatusIntervalMs);
    m_announceTimer.setInterval(kAnnounceIntervalMs);
    m_reconnectTimer.setInterval(kReconnectDelayMs);
    connect(&m_statusTimer, &QTimer::timeout, this, &ChatSession::refreshStatus);
    connect(&m_announceTimer, &QTimer::timeout, this, &ChatSession::announceTick);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ChatSession::reconnectTick);
    // Only the status timer runs for the whole life of the session; the other two are started when
    // a connection or a retry needs them.
    m_statusTimer.start();
    applyLoadedSettings();
}

// After this the current socket's signals no longer reach the session during teardown. Sockets
// retired earlier were already cut off in retireSocket.
ChatSession::~ChatSession()
{
    // Sockets still flushing belong to this object; cut them now.
    if (m_socket)
        m_socket->disconnect(this);
}

// ---------------------------------------------------------------- state

int ChatSession::state() const
{
    // While a listener exists it alone decides the state.
    if (m_server)
        return m_server->isListening() ? SocketState::Listening : SocketState::Closed;
    if (m_socket)
        return SocketState::fromQt(m_socket->state());
    return SocketState::Closed;
}

bool ChatSession::isConnected() const
{
    return state() == SocketState::Connected;
}

QString ChatSession::RemoteHostIP() const
{
    // The peer address stays null until a connection is made, which gives an empty text here.
    if (!m_socket || m_socket->peerAddress().isNull())
        return {};
    return SocketState::dottedAddress(m_socket->peerAddress());
}

QString ChatSession::LocalIP() const
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        return SocketState::dottedAddress(m_socket->localAddress());
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}

void ChatSession::setMultiMode(bool on)
{
    if (m_multiMode == on)
        return;
    m_multiMode = on;
    Q_EMIT multiModeChanged(on);
}

void ChatSession::setRemoteName(const QString &name)
{
    // Sent for each call, even with an unchanged name, and while m_remoteName still holds the old
    // one. remoteNameChanged follows only on a real change, after the name is stored.
    Q_EMIT remoteNamed(name);
    if (m_remoteName == name)
        return;
    m_remoteName = name;
    Q_EMIT remoteNameChanged(name);
}

void ChatSession::setShown(Picture picture, bool shown)
{
    // The enumerator is the index, so m_shown needs a place for each Picture.
    bool &current = m_shown[int(picture)];
    if (current == shown)
        return;
    current = shown;
    Q_EMIT pictureShownChanged(picture, shown);
}

void ChatSession::setStatus(const QString &text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged(text);
}

void ChatSession::showOnSharedSpot(Picture picture)
{
    // The other pictures are hidden before the wanted one is shown, so no two of them are marked
    // as shown on the spot at once.
    for (Picture p : {Picture::cmdconnect, Picture::listen, Picture::dc}) {
        if (p != picture)
            setShown(p, false);
    }
    setShown(picture, true);
}

void ChatSession::showIdlePicture()
{
    if (m_settings.ConnectMode == ConnectModes::Client)
        showOnSharedSpot(Picture::cmdconnect);
    else if (m_settings.ConnectMode == ConnectModes::Server)
        showOnSharedSpot(Picture::listen);
    else
        setShown(Picture::dc, false);
}

void ChatSession::applyLoadedSettings()
{
    setShown(Picture::pickick, false);
    setShown(Picture::picop, false);
    setShown(Picture::picmsg, false);
    setRemoteName(ClientText::UnnamedRemote);
    setStatus(ClientText::StatusDisconnected);
    showIdlePicture();
}

// ---------------------------------------------------------------- sockets

void ChatSession::adoptSocket(QTcpSocket *socket)
{
    m_socket = socket;
    // Connect has to set m_attempt after adopting its socket, or this would wipe it.
    m_attempt.reset();
    m_incoming.attach(socket);
    // Once the buffer is full Qt stops reading from the system, and TCP's flow control then holds
    // the sender back instead of memory growing here.
    socket->setReadBufferSize(kMaxReadBytes);
    // Options reach only a socket that exists in the system: one still
    // connecting takes them once connected.
    if (socket->state() == QAbstractSocket::ConnectedState)
        tuneConnectedSocket(*socket);
    else
        connect(socket, &QAbstractSocket::connected, socket, [socket] { tuneConnectedSocket(*socket); });
    connect(socket, &QIODevice::readyRead, this, &ChatSession::readArrived);
    connect(socket, &QAbstractSocket::disconnected, this, &ChatSession::remoteClosed);
    connect(socket, &QAbstractSocket::errorOccurred, this, &ChatSession::socketError);
    connect(socket, &QAbstractSocket::stateChanged, this, [this] {
        // Reports only a changed value, so Qt states that map to the same SocketState number raise
        // one signal between them.
        const int now = state();
        if (now != m_lastReportedState) {
            m_lastReportedState = now;
            Q_EMIT socketStateChanged(now);
        }
    });
}

void ChatSession::tuneConnectedSocket(QTcpSocket &socket)
{
    // Each line leaves at once in a segment of its own. With Nagle's delay a
    // line typed within a round trip of the previous one waits for its
    // acknowledgement and then travels, and is read, together with the next.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferBytes);
}

void ChatSession::retireSocket(QTcpSocket *socket)
{
    // From here on nothing of this socket reaches the session. It hands over
    // what it still holds to send, then deletes itself; a peer that never
    // takes it cannot keep it alive.
    socket->disconnect(this);
    // The receiver is the socket itself, so this connection is independent of the session, whose
    // own were just removed. The timer below likewise dies with the socket if that is deleted
    // earlier.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kCloseFlushTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromHost();
    // A socket that was not connected emits no disconnected signal, so it is deleted from here. A
    // second deleteLater does no harm.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void ChatSession::closeChatSocket()
{
    // What arrived is shown, even the part of a message still held.
    m_incoming.flush();
    // The assembler lets go of the socket before it is retired and deletes itself.
    m_incoming.attach(nullptr);
    if (m_server) {
        m_server->disconnect(this);
        m_server->close();
        // Accept calls this from within the server's own newConnection signal, so the server may
        // only be deleted later, not at once.
        m_server->deleteLater();
        m_server = nullptr;
    }
    if (m_socket) {
        QTcpSocket *socket = m_socket;
        m_socket = nullptr;
        retireSocket(socket);
    }
    // The retired socket's stateChanged no longer arrives, so Closed is reported by hand. The
    // comparison keeps a repeated close silent.
    if (m_lastReportedState != SocketState::Closed) {
        m_lastReportedState = SocketState::Closed;
        Q_EMIT socketStateChanged(SocketState::Closed);
    }
}

bool ChatSession::send(const QString &message)
{
    if (state() != SocketState::Connected)
        return false;
    // One message, one write: the other side reads whatever one read returns
    // as one message.
    const QByteArray bytes = Cp1252::encode(message);
    // True means that Qt took all the bytes for sending, not that the other side has received
    // them.
    return m_socket->write(bytes) == bytes.size();
}

// ---------------------------------------------------------------- starting

bool ChatSession::reportUnusablePort()
{
    // When this returns false the port parses, which is why callers may dereference parsePort
    // without a check. On true the pane has been told and the session ended, and the caller must
    // return.
    if (ClientSettings::parsePort(m_settings.PortNumber))
        return false;
    m_pane.statusLine(ClientText::UnusablePort.arg(m_settings.PortNumber));
    EndSession();
    return true;
}

void ChatSession::Connect()
{
    // A new attempt replaces one that was still pending.
    m_reconnectTimer.stop();
    Q_EMIT conversationStarted();

    showOnSharedSpot(Picture::dc);
    setStatus(ClientText::StatusAttemptingToConnect);
    m_pane.statusLine(ClientText::ConnectingTo + m_settings.RemoteAddress);

    closeChatSocket();
    if (reportUnusablePort())
        return;
    const quint16 port = *ClientSettings::parsePort(m_settings.PortNumber);

    auto *socket = new QTcpSocket(this);
    adoptSocket(socket);
    // Until it connects, an error is this attempt failing: the pane says
    // where to and why.
    m_attempt = ConnectAttempt{m_settings.RemoteAddress, port};
    connect(socket, &QAbstractSocket::connected, this, [this] { m_attempt.reset(); });
    m_immediateError.reset();
    // connectToHost can raise errorOccurred before it returns. While this flag is set, socketError
    // only records the error, so the socket is not closed and retired in the middle of its own
    // call.
    m_insideConnectCall = true;
    socket->connectToHost(m_settings.RemoteAddress, port);
    m_insideConnectCall = false;

    if (m_immediateError || socket->state() == QAbstractSocket::UnconnectedState) {
        // The error is read before closeChatSocket gives the socket up.
        const QAbstractSocket::SocketError error = m_immediateError.value_or(socket->error());
        closeChatSocket();
        if (SocketState::isAddressNotAvailable(error)) {
            // A slot of the dialog signal may delete this session, and what follows uses its
            // members.
            const QPointer<ChatSession> self(this);
            Q_EMIT errorDialogRequested();
            if (!self)
                return;
        }
        EndSession();
        return;
    }

    if (state() == SocketState::Connected)
        m_pane.statusLine(ClientText::ConnectedToServer);
    ShowSessionStarted();
    // The socket is normally still connecting here; announceTick passes over its ticks until the
    // connection stands.
    m_announceTimer.start();
}

void ChatSession::Listen()
{
    m_reconnectTimer.stop();
    if (reportUnusablePort())
        return;
    const quint16 port = *ClientSettings::parsePort(m_settings.PortNumber);

    // While it waits, this client answers discovery probes.
    Q_EMIT discoveryAnswerRequested();

    closeChatSocket();
    auto *server = new QTcpServer(this);
    m_server = server;
    connect(server, &QTcpServer::newConnection, this, &ChatSession::Accept);
    if (!server->listen(SocketState::ListenAddress, port)) {
        // Error and text are copied first, because closeChatSocket clears m_server and schedules
        // the server for deletion.
        const QAbstractSocket::SocketError error = server->serverError();
        const QString reason = server->errorString();
        closeChatSocket();
        if (SocketState::isAddressInUse(error)) {
            const QPointer<ChatSession> self(this);
            Q_EMIT errorDialogRequested();
            if (!self)
                return;
            // Going through EndSession allows a retry when AutoReconnect is on; it also asks for
            // discovery to close, which the other failure below does itself.
            EndSession();
            return;
        }
        // Not waiting after all: stop answering probes, and say why, since
        // the toolbar and status line stay as they were.
        Q_EMIT discoveryCloseRequested();
        m_pane.statusLine(ClientText::CannotListen.arg(m_settings.PortNumber, reason));
        return;
    }
    // QTcpServer has no signal for its state, so Listening is recorded and reported by hand.
    m_lastReportedState = SocketState::Listening;
    Q_EMIT socketStateChanged(SocketState::Listening);

    showOnSharedSpot(Picture::dc);
    setStatus(ClientText::StatusWaiting);
    m_pane.statusLine(ClientText::ListeningOnPort + m_settings.PortNumber);
}

void ChatSession::Accept()
{
    if (!m_server)
        return;
    QTcpSocket *incoming = m_server->nextPendingConnection();
    if (!incoming)
        return;
    // A text set like this lasts until the next refreshStatus that knows a text for the current
    // state.
    setStatus(ClientText::StatusBeingAttempted);

    // The accepted connection outlives the listener, which closes now: a
    // second caller is not answered while this session lasts.
    incoming->setParent(this);
    // The socket was a child of the server and would be deleted with it, so it must have its new
    // parent before this. It must also not be adopted yet, or this call would retire it.
    closeChatSocket();
    Q_EMIT conversationStarted();
    adoptSocket(incoming);
    // The socket was connected before it was adopted, so no stateChanged announces that. Receivers
    // see Listening, then Closed from closeChatSocket, then Connected.
    m_lastReportedState = state();
    Q_EMIT socketStateChanged(m_lastReportedState);

    if (state() == SocketState::Connected) {
        m_pane.statusLine(ClientText::ConnectedToClient);
        ShowSessionStarted();
    }
    m_announceTimer.start();

    // Bytes that came with the connection raise no readyRead of their own.
    if (incoming->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ChatSession::readArrived, Qt::QueuedConnection);
}

void ChatSession::ShowSessionStarted()
{
    m_pane.statusLine(ClientText::SessionStartedAt + ClockText::timeOfDay() + u'.');
}

// ---------------------------------------------------------------- ending

void ChatSession::appendSessionClosedLines(bool reconnecting)
{
    QString lines =
        ClientText::Disconnected + Pane::LineEnd + ClientText::SessionClosedAt + ClockText::timeOfDay() + u'.';
    if (reconnecting)
        lines += Pane::LineEnd + ClientText::Reconnecting;
    m_pane.statusLine(lines);
}

// Resets what the user sees and decides on a retry. Only the retry path closes the socket here;
// with AutoReconnect off a caller has to do that itself.
void ChatSession::EndSession()
{
    Q_EMIT discoveryCloseRequested();
    setShown(Picture::pickick, false);
    setShown(Picture::picop, false);
    setShown(Picture::picmsg, false);
    setMultiMode(false);

    setStatus(ClientText::StatusDisconnected);
    const bool reconnect = ClientSettings::isOn(m_settings.AutoReconnect);
    appendSessionClosedLines(reconnect);

    if (!reconnect) {
        showIdlePicture();
        return;
    }
    // dc stays visible so the user can stop the retries.
    closeChatSocket();
    m_reconnectTimer.start();
}

// Does not go through EndSession, which would start the retry timer again when AutoReconnect is
// on. This is how the user gets out of the retries.
void ChatSession::disconnectClicked()
{
    m_reconnectTimer.stop();
    closeChatSocket();
    setShown(Picture::pickick, false);
    setShown(Picture::picop, false);
    setShown(Picture::picmsg, false);
    setMultiMode(false);
    setStatus(ClientText::StatusDisconnected);
    appendSessionClosedLines(false);
    showIdlePicture();
}

void ChatSession::fileDisconnect()
{
    if (state() == SocketState::Closed) {
        m_pane.statusLine(ClientText::NotConnectedFullStop);
        return;
    }
    closeChatSocket();
    // Unlike disconnectClicked this leads to a retry after kReconnectDelayMs when AutoReconnect is
    // on.
    EndSession();
}

bool ChatSession::fileConnect()
{
    // True means that the caller may go on. Only an established connection stands in the way; a
    // listener or a pending attempt does not.
    if (state() != SocketState::Connected)
        return true;
    m_pane.statusLine(ClientText::ConnectedDisconnectFirst);
    return false;
}

void ChatSession::connectDialogAccepted(bool waitForConnect, const QString &address)
{
    Q_EMIT discoveryCloseRequested();
    // Address and mode are stored even when nothing is started below. With AutoReconnect on, a
    // running conversation is cut and replaced; with it off, a new one starts only from the Closed
    // state, and otherwise the current one goes on.
    m_settings.RemoteAddress = address;
    const bool autoReconnect = ClientSettings::isOn(m_settings.AutoReconnect);
    if (!waitForConnect) {
        m_settings.ConnectMode = ConnectModes::Client;
        if (autoReconnect) {
            closeChatSocket();
            Connect();
        } else if (state() == SocketState::Closed) {
            showOnSharedSpot(Picture::dc);
            Connect();
        }
        return;
    }
    m_settings.ConnectMode = ConnectModes::Server;
    if (autoReconnect) {
        closeChatSocket();
        Listen();
    } else if (state() == SocketState::Closed) {
        showOnSharedSpot(Picture::listen);
        Listen();
    }
}

void ChatSession::connectDialogCancelled()
{
    Q_EMIT discoveryCloseRequested();
}

void ChatSession::runExitSteps()
{
    // The timers stop first, so no tick can open a connection again. EndSession is left out, so no
    // closing lines are written and no retry is armed.
    m_statusTimer.stop();
    m_announceTimer.stop();
    m_reconnectTimer.stop();
    closeChatSocket();
}

// ---------------------------------------------------------------- events

void ChatSession::readArrived()
{
    // The call that Accept queues may run after the session has been closed again.
    if (m_socket)
        m_incoming.readSocket();
}

void ChatSession::remoteClosed()
{
    // Closing comes first so that a message part still held is passed on ahead of the
    // session-closed lines.
    closeChatSocket();
    EndSession();
}

void ChatSession::socketError(QAbstractSocket::SocketError error)
{
    // The other side closing is the Close event, which follows this.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    if (m_insideConnectCall) {
        // Connect looks at this as soon as connectToHost returns and does the closing and
        // reporting itself.
        m_immediateError = error;
        return;
    }
    setMultiMode(false);
    setStatus(ClientText::StatusConnectionClosed);
    m_pane.statusLine(ClientText::ConnectionLost);
    // m_attempt is reset once connected, so the loss of an established connection gives only the
    // ConnectionLost line. The reason must be read before closeChatSocket clears m_socket.
    if (m_attempt && m_socket) {
        m_pane.statusLine(ClientText::CouldNotConnect.arg(m_attempt->address, QString::number(m_attempt->port),
                                                          m_socket->errorString()));
    }
    // This also disconnects the socket from the session, so the disconnected signal that can
    // follow an error does not end the session a second time through remoteClosed.
    closeChatSocket();
    EndSession();
}

void ChatSession::announceTick()
{
    // The timer keeps running, so the name goes out at the first tick that finds a connection.
    if (state() != SocketState::Connected)
        return;
    // Decided now, not when the connection was made: a server's greeting has
    // normally arrived by the first tick and switched on MultiMode.
    QString announcement = Wire::NickPrefix + m_settings.LocalName;
    if (!m_multiMode)
        announcement.prepend(Wire::PeerMarker);
    send(announcement);
    // One announcement is made per start of the timer.
    m_announceTimer.stop();
}

void ChatSession::reconnectTick()
{
    // Connect and Listen can emit errorDialogRequested, whose slots may delete this session; the
    // timer below may then not be touched.
    const QPointer<ChatSession> self(this);
    if (m_settings.ConnectMode == ConnectModes::Client)
        Connect();
    else if (m_settings.ConnectMode == ConnectModes::Server)
        Listen();
    if (!self)
        return;
    // One attempt per tick: an attempt that failed at once has restarted the
    // timer through EndSession, and this stops it again.
    m_reconnectTimer.stop();
}

std::optional<QString> ChatSession::statusForState(int state)
{
    switch (state) {
    case SocketState::Closed: return ClientText::StatusDisconnected;
    case SocketState::Listening: return ClientText::StatusWaiting;
    case SocketState::ResolvingHost: return ClientText::StatusResolvingHost;
    case SocketState::HostResolved: return ClientText::StatusHostResolved;
    case SocketState::Connecting: return ClientText::StatusConnecting;
    case SocketState::Connected: return ClientText::StatusConnected;
    case SocketState::Error: return ClientText::StatusDisconnected;
    // No value for an unlisted state: refreshStatus then leaves the text as it stands.
    default: return std::nullopt;
    }
}

void ChatSession::refreshStatus()
{
    // Polled by m_statusTimer. setStatus drops an unchanged text, so a quiet connection causes no
    // signals.
    if (const std::optional<QString> text = statusForState(state()))
        setStatus(*text);
}
