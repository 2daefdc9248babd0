#pragma once

#include "server/web/webpages.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QWebSocketServer>

#include <optional>

class BanList;
class ChatServer;
class HttpConnection;
class ServerPane;
class ServerSettings;
struct HttpRequest;

// The web face of the chat server: on a port of its own it serves the page
// (WebPages) and takes its WebSocket at /chat, whose connections enter the
// chat server's slots like any other (WebSocketTransport), under every rule.
//
// GET and HEAD only (405 otherwise), the page's paths only (404). The
// WebSocket is taken only when its Origin is the page's own,
// "http://" + Host, and the address is not banned (403 otherwise). Open HTTP
// connections are bounded per address and in all (503 beyond, at once).
//
// It serves while the chat service runs: it follows the chat server's start
// and stop. A port that cannot be listened on is one line in the pane; the
// chat goes on without the web page.
class WebFace : public QObject
{
    Q_OBJECT

public:
    WebFace(ChatServer &chat, const BanList &bans, ServerPane &pane, const ServerSettings &settings,
            QObject *parent = nullptr);
    ~WebFace() override;

    // Serve on this port instead of the setting's (Web/Port), from the chat
    // service's next start; 0 serves nothing.
    void overridePort(std::optional<quint16> port) { m_portOverride = port; }
    // The port the next start serves on; 0 for none.
    quint16 port() const;
    // Serve on a port the system picks, whatever the setting (tests).
    void serveOnAnyPort() { m_anyPort = true; }
    // Listen on this address instead of every IPv4 address (tests).
    void overrideListenAddress(const QHostAddress &address) { m_listenAddress = address; }

    bool isListening() const { return m_listener.isListening(); }
    quint16 listeningPort() const { return m_listener.serverPort(); }

    // Open HTTP connections (not yet answered, or answering).
    int openHttpConnections() const { return m_open; }

    // Starts serving on port(); true when listening (or when no port is
    // set). Shows the line that says where, or why not.
    bool start();
    // Stops listening and drops every HTTP connection not yet answered; the
    // WebSockets are slots of the chat server, which closes them.
    void stop();

    // The pane line for a web port that cannot be listened on.
    static QString listenFailureLine(quint16 port, QAbstractSocket::SocketError error, const QString &errorText);

private:
    void onNewConnection();
    void onRequest(HttpConnection *connection, const HttpRequest &request);
    void onConnectionFinished(HttpConnection *connection);
    void upgrade(HttpConnection *connection);
    void onWebSocketReady();
    static void refuseAtOnce(QTcpSocket *socket);

    ChatServer &m_chat;
    const BanList &m_bans;
    ServerPane &m_pane;
    const ServerSettings &m_settings;
    WebPages m_pages;
    QTcpServer m_listener;
    QWebSocketServer m_sockets;
    std::optional<quint16> m_portOverride;
    bool m_anyPort = false;
    QHostAddress m_listenAddress = QHostAddress::AnyIPv4;
    // Open HTTP connections, per dotted address and in all.
    QHash<HttpConnection *, QString> m_addressOf;
    QHash<QString, int> m_openFrom;
    int m_open = 0;
};
