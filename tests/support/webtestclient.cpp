/*
 * Plays a browser's side of the chat: signal handlers gather the frames and note the end of the
 * connection, and the waiting methods spin the event loop until those satisfy them. An object
 * serves one connection, since the closed flag is never reset.
 */
#include "tests/support/webtestclient.h"

#include <QNetworkRequest>
#include <QTest>
#include <QUrl>

WebTestClient::WebTestClient(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        m_frames.append(text);
        if (!m_closesWhenTold)
            return;
        for (const QString &tag :
             {QStringLiteral("¶Kick¶"), QStringLiteral("¶BanD¶"), QStringLiteral("¶SBan¶"), QStringLiteral("¶Extr¶")}) {
            if (text.startsWith(tag)) {
                m_socket.close();
                return;
            }
        }
    });
    connect(&m_socket, &QWebSocket::disconnected, this, [this] { m_closed = true; });
    // A refused upgrade ends here, without a disconnect.
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        // An error that leaves the socket connected does not count as a close.
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            m_closed = true;
    });
}

bool WebTestClient::open(quint16 webPort)
{
    const QString host = QStringLiteral("127.0.0.1:%1").arg(webPort);
    QNetworkRequest request(QUrl(QStringLiteral("ws://%1/chat").arg(host)));
    // The flag tells an Origin never set from one set to empty, which sends no header.
    const QString origin = m_originSet ? m_origin : QStringLiteral("http://") + host;
    if (!origin.isEmpty())
        request.setRawHeader("Origin", origin.toUtf8());
    m_socket.open(request);
    // The wait also ends on a refusal, so the state is asked once more.
    return QTest::qWaitFor([this] { return isOpen() || m_closed; }, 10000) && isOpen();
}

bool WebTestClient::join(quint16 webPort, const QString &name)
{
    if (!open(webPort) || !waitFor(QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!")))
        return false;
    // Marked before sending, so only a user list that arrives after the request counts.
    const qsizetype from = mark();
    send(QStringLiteral("/nick ") + name);
    return waitFor(QStringLiteral("¶Stat¶*** Current Users : "), from);
}

bool WebTestClient::hasFrame(const QString &text, qsizetype from) const
{
    // Counts frames, not characters; the text must lie within a single frame.
    for (qsizetype i = from; i < m_frames.size(); ++i) {
        if (m_frames[i].contains(text))
            return true;
    }
    return false;
}

bool WebTestClient::waitFor(const QString &text, qsizetype from, int timeoutMs)
{
    return QTest::qWaitFor([&] { return hasFrame(text, from); }, timeoutMs);
}

bool WebTestClient::waitForClose(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_closed; }, timeoutMs);
}
