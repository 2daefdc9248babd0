/*
 * Accepts TCP connections, counts them by address and lets an HttpConnection read one request from
 * each, which is then answered with a page, refused, or passed on to the WebSocket server. An
 * upgraded socket leaves the HTTP count and comes back through onWebSocketReady, where the chat
 * server admits it. m_addressOf, m_openFrom and m_open describe the same connections and must
 * change together: onNewConnection adds, onConnectionFinished takes away, stop empties all three.
 */
#include "server/web/webface.h"

#include "common/net/protocol.h"
#include "common/net/socketstate.h"
#include "server/core/banlist.h"
#include "server/core/chatserver.h"
#include "server/core/serverlimits.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/settings/serversettings.h"
#include "server/web/httpconnection.h"
#include "server/web/httprequest.h"
#include "server/web/weblimits.h"
#include "server/web/websockettransport.h"

#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace {

const QByteArray kWebSocketPath = "/chat";

} // namespace

WebFace::WebFace(ChatServer &chat, const BanList &bans, ServerPane &pane, const ServerSettings &settings,
                 QObject *parent)
    : QObject(parent)
    , m_chat(chat)
    , m_bans(bans)
    , m_pane(pane)
    , m_settings(settings)
    , m_sockets(QStringLiteral("Parlino"), QWebSocketServer::NonSecureMode)
{
    m_sockets.setHandshakeTimeout(std::chrono::milliseconds(WebLimits::kHandshakeTimeoutMs));
    connect(&m_listener, &QTcpServer::newConnection, this, &WebFace::onNewConnection);
    connect(&m_sockets, &QWebSocketServer::newConnection, this, &WebFace::onWebSocketReady);
    connect(&chat, &ChatServer::chatServiceStarted, this, [this] { start(); });
    connect(&chat, &ChatServer::chatServiceStopped, this, &WebFace::stop);
}

WebFace::~WebFace()
{
    stop();
}

QString WebFace::listenFailureLine(quint16 port, QAbstractSocket::SocketError error, const QString &errorText)
{
    QString why;
    if (error == QAbstractSocket::AddressInUseError)
        why = ServerText::WebPortInUse;
    else if (error == QAbstractSocket::SocketAccessError)
        why = ServerText::WebPortReserved;
    else
        why = ServerText::webPortNotListened(errorText);
    return ServerText::cannotServeWebPage(port, why);
}

quint16 WebFace::port() const
{
    // The optional is tested, not its value, so an override of 0 counts as set and turns serving
    // off even when the setting names a port.
    return m_portOverride ? *m_portOverride : quint16(m_settings.preferences.webPort);
}

bool WebFace::start()
{
    // Zero has two meanings here: from port() it means serve nothing, while with m_anyPort it goes
    // to listen(), where Qt takes it as a request for a free port. The line shown on success
    // therefore asks the listener for its real port.
    const quint16 chosen = m_anyPort ? 0 : port();
    if ((chosen == 0 && !m_anyPort) || isListening())
        return true;
    if (!m_listener.listen(m_listenAddress, chosen)) {
        m_pane.ShowLine(TextRole::Stat,
                        Wire::StatTag + listenFailureLine(chosen, m_listener.serverError(), m_listener.errorString()));
        return false;
    }
    m_pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::webPageServed(m_listener.serverPort()));
    return true;
}

void WebFace::stop()
{
    m_listener.close();
    const QList<HttpConnection *> open = m_addressOf.keys();
    for (HttpConnection *connection : open) {
        // deleteLater leaves the connection alive until the event loop runs again; cut off from
        // this object, it can no longer bring a request to onRequest in the meantime. Its finished
        // signal is lost too, so the counts are reset by hand below.
        connection->disconnect(this);
        connection->deleteLater();
    }
    m_addressOf.clear();
    m_openFrom.clear();
    m_open = 0;
}

void WebFace::refuseAtOnce(QTcpSocket *socket)
{
    // The refusal goes out without reading the request and without an HttpConnection, so the
    // socket enters none of the counts.
    socket->write(WebPages::refusal(503));
    socket->disconnectFromHost();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Whoever does not take even that is not waited for.
    QTimer::singleShot(WebLimits::kResponseTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void WebFace::onNewConnection()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        const QString address = SocketState::dottedAddress(socket->peerAddress());
        // With 24 connections open from one address, its 25th is refused. value() reads without
        // inserting, so a refused address leaves no entry behind in m_openFrom.
        if (m_open >= WebLimits::kMaxHttpConnections
            || m_openFrom.value(address) >= WebLimits::kMaxHttpConnectionsPerAddress) {
            socket->setParent(this);
            refuseAtOnce(socket);
            continue;
        }
        auto *connection = new HttpConnection(socket, this);
        m_addressOf.insert(connection, address);
        ++m_openFrom[address];
        ++m_open;
        // Connecting after construction misses nothing: the constructor queues the read of bytes
        // already there, so requestRead cannot fire before this function returns.
        connect(connection, &HttpConnection::requestRead, this, &WebFace::onRequest);
        connect(connection, &HttpConnection::finished, this, &WebFace::onConnectionFinished);
    }
}

void WebFace::onConnectionFinished(HttpConnection *connection)
{
    const auto it = m_addressOf.constFind(connection);
    if (it == m_addressOf.cend())
        return;
    // An address whose count falls from 1 to 0 loses its entry, so the table does not grow with
    // every visitor. The address is read through the iterator, hence before the erase.
    if (--m_openFrom[*it] <= 0)
        m_openFrom.remove(*it);
    m_addressOf.erase(it);
    --m_open;
}

void WebFace::onRequest(HttpConnection *connection, const HttpRequest &request)
{
    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        connection->respond(WebPages::refusal(405, false, "Allow: GET, HEAD\r\n"));
        return;
    }
    // A plain GET of this path, without the Upgrade header, falls through to the page lookup.
    if (request.path == kWebSocketPath && request.headerHasToken("upgrade", "websocket")) {
        const QByteArray host = request.header("host");
        if (host.isEmpty()) {
            connection->respond(WebPages::refusal(400));
            return;
        }
        // Only the page this server served may speak for its visitor: a page
        // of another site would carry its own origin.
        const QString address = SocketState::dottedAddress(connection->socket()->peerAddress());
        if (request.header("origin") != "http://" + host || m_bans.isBanned(address)) {
            connection->respond(WebPages::refusal(403));
            return;
        }
        upgrade(connection);
        return;
    }
    const WebPages::Page *page = m_pages.find(request.path);
    if (!page) {
        connection->respond(WebPages::refusal(404, head));
        return;
    }
    connection->respond(WebPages::response(200, page->contentType, page->body, head));
}

void WebFace::upgrade(HttpConnection *connection)
{
    // handOver() emits finished before it returns, so onConnectionFinished has already taken this
    // connection out of the counts, and the chat socket uses up none of the HTTP limits. It also
    // clears the connection's socket, which is why the caller reads the peer address first.
    QTcpSocket *socket = connection->handOver();
    socket->setParent(this);
    // As for every chat connection: the system's buffer stays small, and
    // each frame leaves at once.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, ServerLimits::kSendBufferBytes);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The WebSocket reads a frame as it comes and stalls on a bounded read
    // buffer; what it holds is bounded by the largest frame and the
    // messages a transport may hold (WebLimits).
    socket->setReadBufferSize(0);
    m_sockets.handleConnection(socket);
}

void WebFace::onWebSocketReady()
{
    while (QWebSocket *socket = m_sockets.nextPendingConnection()) {
        // The chat service may have stopped while the handshake was under way, and stop() does not
        // touch m_sockets; such a socket is cut instead of admitted.
        if (!m_chat.isListening()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_chat.admit(new WebSocketTransport(socket, &m_chat));
    }
}
