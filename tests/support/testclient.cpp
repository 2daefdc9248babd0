/*
 * Drives a TCP connection from the test's own event loop: a slot stamps and collects each read,
 * and the wait methods spin that loop until the collected bytes or the socket's state satisfy
 * them. Nothing is collected unless events run, so a test has to wait before it looks. The local
 * port and address are copied on connecting, because the socket drops its own once it disconnects.
 */
#include "tests/support/testclient.h"

#include "client/core/chatsession.h"
#include "tests/support/segmentbytes.h"

#include <QTest>

#include <arpa/inet.h>
#include <unistd.h>

TestClient::TestClient(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    connect(&m_socket, &QTcpSocket::readyRead, this, &TestClient::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_closedByPeer = true; });
}

bool TestClient::connectTo(quint16 port, const Link &link)
{
    if (link.segmentBytes > 0) {
        // The option must be set before the handshake, so the socket is
        // made and connected here and handed to Qt connected.
        const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port stays 0 and the system picks a free one at bind.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(link.from.isNull() ? INADDR_ANY : link.from.toIPv4Address());
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (descriptor < 0 || !setSegmentBytes(descriptor, link.segmentBytes)
            || ::bind(descriptor, reinterpret_cast<const sockaddr *>(&from), sizeof from) != 0
            || ::connect(descriptor, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0
            || !m_socket.setSocketDescriptor(descriptor)) {
            // Below 0, socket() itself failed and there is nothing to close.
            if (descriptor >= 0)
                ::close(descriptor);
            return false;
        }
        m_localPort = m_socket.localPort();
        m_localAddress = m_socket.localAddress();
        return true;
    }
    // Binding fixes the source address, so it has to come before connecting; port 0 leaves the
    // port to the system.
    if (!link.from.isNull() && !m_socket.bind(link.from, 0))
        return false;
    return connectTo(QHostAddress(QHostAddress::LocalHost), port);
}

bool TestClient::connectTo(const QHostAddress &host, quint16 port)
{
    m_socket.connectToHost(host, port);
    if (!QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000))
        return false;
    m_localPort = m_socket.localPort();
    m_localAddress = m_socket.localAddress();
    return true;
}

void TestClient::sendLikeTheClient()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, ChatSession::kSendBufferBytes);
}

void TestClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // Hands the bytes over now; left to the event loop, several sends in a row would gather in
    // Qt's buffer and leave joined.
    m_socket.flush();
}

void TestClient::stopReading()
{
    m_reading = false;
    // The flag alone would not do: Qt would go on draining the system's buffer into its own. 0
    // would mean no limit, so 1 is the smallest bound.
    m_socket.setReadBufferSize(1);
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
}

void TestClient::onReadyRead()
{
    if (!m_reading)
        return;
    const QByteArray bytes = m_socket.readAll();
    if (bytes.isEmpty())
        return;
    m_reads.append({bytes, m_clock.elapsed()});
    m_all += bytes;
    if (m_closesWhenTold) {
        // Two literals are split after \xB6 because a hex escape swallows following hex digits,
        // here the "Ba" and the "E".
        for (const char *tag : {"\xB6Kick\xB6",
                                "\xB6"
                                "BanD\xB6",
                                "\xB6SBan\xB6",
                                "\xB6"
                                "Extr\xB6"}) {
            if (bytes.contains(tag)) {
                m_socket.close();
                return;
            }
        }
    }
}

bool TestClient::waitFor(const QByteArray &bytes, qsizetype from, int timeoutMs)
{
    return QTest::qWaitFor([&] { return hasReceived(bytes, from); }, timeoutMs);
}

bool TestClient::waitForClose(int timeoutMs)
{
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

QByteArray payloads(const QByteArray &stream, const QByteArray &prefix)
{
    // With prefix "P:", "P:abP:cd" gives "ab" from offset 2 to 4, then "cd" to the end: "abcd".
    // Bytes before the first prefix are dropped. The prefix must not be empty, as the search
    // advances by its length.
    QByteArray joined;
    qsizetype at = stream.indexOf(prefix);
    while (at >= 0) {
        const qsizetype start = at + prefix.size();
        const qsizetype next = stream.indexOf(prefix, start);
        joined += stream.mid(start, next < 0 ? -1 : next - start);
        at = next;
    }
    return joined;
}
