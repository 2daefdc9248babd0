#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpSocket>

// A chat client for tests: connects over loopback and keeps every read as it
// arrived, with the time it arrived, so a test can tell separate messages
// from joined ones. Tests compare what was collected here; nothing re-reads
// the socket.
// How a test connection is made: from another loopback address
// (127.0.0.2, ...) when `from` is given, so one machine can play several;
// `segmentBytes` above 0 makes it carry segments of at most that many bytes,
// in both directions (see segmentbytes.h), as on a real network.
struct TestClientLink
{
    QHostAddress from;
    int segmentBytes = 0;
};

class TestClient : public QObject
{
    Q_OBJECT

public:
    struct Read
    {
        QByteArray bytes;
        qint64 atMs = 0;
    };

    explicit TestClient(QObject *parent = nullptr);

    using Link = TestClientLink;

    // Connects to 127.0.0.1.
    bool connectTo(quint16 port, const Link &link = {});
    // Connects to another host (one of a NetLab's).
    bool connectTo(const QHostAddress &host, quint16 port);
    void send(const QByteArray &bytes);
    // Once connected: the socket options of the real client's chat socket
    // (no delay, a send buffer that takes the largest message at once), so
    // its messages leave as the client's do.
    void sendLikeTheClient();
    void close() { m_socket.close(); }
    void abort() { m_socket.abort(); }

    // A client that stops reading: what the server sends piles up in the
    // system's buffers and then in the server.
    void stopReading();

    // Close the connection on "¶Kick¶", "¶BanD¶", "¶SBan¶" or "¶Extr¶", as
    // the real client does.
    void setClosesWhenTold(bool closes) { m_closesWhenTold = closes; }

    const QList<Read> &reads() const { return m_reads; }
    QByteArray received() const { return m_all; }
    qsizetype mark() const { return m_all.size(); }
    QByteArray receivedSince(qsizetype mark) const { return m_all.mid(mark); }
    bool hasReceived(const QByteArray &bytes, qsizetype from = 0) const { return m_all.indexOf(bytes, from) >= 0; }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool wasClosedByPeer() const { return m_closedByPeer; }
    quint16 localPort() const { return m_localPort; }
    QHostAddress localAddress() const { return m_localAddress; }

    bool waitFor(const QByteArray &bytes, qsizetype from = 0, int timeoutMs = 10000);
    bool waitForClose(int timeoutMs = 10000);

private:
    void onReadyRead();

    QTcpSocket m_socket;
    QElapsedTimer m_clock;
    QList<Read> m_reads;
    QByteArray m_all;
    quint16 m_localPort = 0;
    QHostAddress m_localAddress;
    bool m_reading = true;
    bool m_closesWhenTold = false;
    bool m_closedByPeer = false;
};

// The payloads of every message in `stream` that begins with `prefix`, joined:
// what a flood's lines add up to however the server cut them into messages.
QByteArray payloads(const QByteArray &stream, const QByteArray &prefix);
