#pragma once

#include "server/web/httprequest.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

// One HTTP connection to the web face, until its one request is answered or
// its socket handed on to the WebSocket server.
//
// The request head is looked at without being taken from the socket, so a
// WebSocket handshake reaches the WebSocket server untouched. A head larger
// than WebLimits::kMaxRequestHeadBytes is answered 431, one that cannot be
// read 400, one not complete within kRequestTimeoutMs 408; the answer
// leaves and the connection closes (a client that does not read it is cut
// after kResponseTimeoutMs).
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    // Takes over a connected socket.
    explicit HttpConnection(QTcpSocket *socket, QObject *parent = nullptr);

    // Sends the whole response and closes.
    void respond(const QByteArray &response);

    // Gives up the socket, with the request still in it, and goes; the
    // caller owns the socket from then on.
    QTcpSocket *handOver();

    QTcpSocket *socket() const { return m_socket; }

Q_SIGNALS:
    // The request head is complete and readable; answer it with respond()
    // or handOver().
    void requestRead(HttpConnection *connection, const HttpRequest &request);
    // The connection has ended (answered and closed, cut, or handed over);
    // the object deletes itself.
    void finished(HttpConnection *connection);

private:
    void onReadyRead();
    void finish();

    QTcpSocket *m_socket;
    QTimer m_deadline;
    bool m_answered = false;
    bool m_finished = false;
};
