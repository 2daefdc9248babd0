#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebSocket>

// A browser's WebSocket for tests: opens the chat at /chat of a web port on
// 127.0.0.1 with the page's own Origin (or another), and keeps every text
// frame it reads, one message each.
class WebTestClient : public QObject
{
    Q_OBJECT

public:
    explicit WebTestClient(QObject *parent = nullptr);

    // The Origin header sent; by default the page's own, "http://" + host.
    // An empty one sends none.
    void setOrigin(const QString &origin)
    {
        m_origin = origin;
        m_originSet = true;
    }

    // Opens the WebSocket and waits until it is open (true) or refused.
    bool open(quint16 webPort);
    // Opens, waits for the welcome, takes `name` and waits for the user list.
    bool join(quint16 webPort, const QString &name);

    void send(const QString &text) { m_socket.sendTextMessage(text); }
    void sendBinary(const QByteArray &bytes) { m_socket.sendBinaryMessage(bytes); }
    void close() { m_socket.close(); }

    // Close the WebSocket on "¶Kick¶", "¶BanD¶", "¶SBan¶" or "¶Extr¶", as the
    // page does.
    void setClosesWhenTold(bool closes) { m_closesWhenTold = closes; }

    const QStringList &frames() const { return m_frames; }
    qsizetype mark() const { return m_frames.size(); }
    // The first frame from `from` on that holds `text`, waiting for it.
    bool waitFor(const QString &text, qsizetype from = 0, int timeoutMs = 10000);
    bool hasFrame(const QString &text, qsizetype from = 0) const;
    bool waitForClose(int timeoutMs = 10000);
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QWebSocketProtocol::CloseCode closeCode() const { return m_socket.closeCode(); }
    QWebSocket &socket() { return m_socket; }

private:
    QWebSocket m_socket;
    QStringList m_frames;
    QString m_origin;
    bool m_originSet = false;
    bool m_closesWhenTold = false;
    bool m_closed = false;
};
