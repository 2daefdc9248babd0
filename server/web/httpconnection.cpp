#include "server/web/httpconnection.h"

#include "server/web/weblimits.h"
#include "server/web/webpages.h"

#include <QTcpSocket>

namespace {

const QByteArray kEndOfHead = "\r\n\r\n";

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    socket->setParent(this);
    // The socket holds no more than a head may be (and its blank line): the
    // rest waits in the system, and TCP slows whoever sends it.
    socket->setReadBufferSize(WebLimits::kMaxRequestHeadBytes + kEndOfHead.size());
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_answered)
            finish(); // the answer was not taken in time
        else
            respond(WebPages::refusal(408));
    });
    m_deadline.start(WebLimits::kRequestTimeoutMs);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &HttpConnection::finish, Qt::QueuedConnection);
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

void HttpConnection::onReadyRead()
{
    if (m_answered || m_finished) {
        // Whatever comes after the request is dropped, so that closing does
        // not find it unread.
        if (m_socket)
            m_socket->readAll();
        return;
    }
    const QByteArray seen = m_socket->peek(WebLimits::kMaxRequestHeadBytes + kEndOfHead.size());
    const qsizetype end = seen.indexOf(kEndOfHead);
    if (end < 0 || end > WebLimits::kMaxRequestHeadBytes) {
        if (seen.size() >= WebLimits::kMaxRequestHeadBytes)
            respond(WebPages::refusal(431));
        return; // more to come
    }
    const std::optional<HttpRequest> request = HttpRequest::parse(seen.left(end));
    if (!request) {
        respond(WebPages::refusal(400));
        return;
    }
    Q_EMIT requestRead(this, *request);
}

void HttpConnection::respond(const QByteArray &response)
{
    if (m_answered || m_finished)
        return;
    m_answered = true;
    m_socket->readAll();
    m_socket->write(response);
    m_socket->disconnectFromHost();
    m_deadline.start(WebLimits::kResponseTimeoutMs);
}

QTcpSocket *HttpConnection::handOver()
{
    QTcpSocket *socket = m_socket;
    m_deadline.stop();
    socket->disconnect(this);
    socket->setParent(nullptr);
    m_socket = nullptr;
    finish();
    return socket;
}

void HttpConnection::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_deadline.stop();
    if (m_socket)
        m_socket->abort();
    Q_EMIT finished(this);
    deleteLater();
}
