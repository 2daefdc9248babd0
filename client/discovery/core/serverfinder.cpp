#include "client/discovery/core/serverfinder.h"

#include "common/net/protocol.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QPointer>

ServerFinder::ServerFinder(const QString &localAddress, QObject *parent)
    : QObject(parent)
    , m_localAddress(localAddress)
{
    // Zero: the next probe goes out as soon as pending events have run.
    m_sweepTimer.setInterval(0);
    connect(&m_sweepTimer, &QTimer::timeout, this, &ServerFinder::sendNextProbe);
    m_replyWindow.setSingleShot(true);
    connect(&m_replyWindow, &QTimer::timeout, this, &ServerFinder::endReplyWindow);
    connect(&m_socket, &QUdpSocket::readyRead, this, &ServerFinder::readReplies);
}

ServerFinder::~ServerFinder() = default;

std::optional<QString> ServerFinder::sweepPrefix(const QString &localAddress)
{
    qsizetype dot = -1;
    for (int i = 0; i < 3; ++i) {
        dot = localAddress.indexOf(u'.', dot + 1);
        if (dot < 0)
            return std::nullopt;
    }
    const QString prefix = localAddress.left(dot + 1);
    const QHostAddress network(prefix + u'0');
    if (network.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return prefix;
}

QString ServerFinder::noNetworkLine(const QString &localAddress)
{
    if (localAddress.trimmed().isEmpty())
        return QStringLiteral("*** Cannot Search: This Computer Has No Network Address.");
    return QStringLiteral("*** Cannot Search: \"") + localAddress
           + QStringLiteral("\" Is No IPv4 Address, So There Is No Network To Search.");
}

QString ServerFinder::bindFailureLine(QAbstractSocket::SocketError error, const QString &reason)
{
    const QString cannot = QStringLiteral("*** Cannot Search: UDP Port ") + QString::number(Discovery::ReplyPort);
    if (error == QAbstractSocket::AddressInUseError)
        return cannot
               + QStringLiteral(" Is Already In Use. Close Any Other Server Search On This Computer "
                                "And Try Again.");
    return cannot + QStringLiteral(" Cannot Be Used (") + reason + QStringLiteral(").");
}

QString ServerFinder::nothingSentLine(const QString &reason)
{
    return QStringLiteral("*** Cannot Search: No Search Could Be Sent (") + reason + QStringLiteral(").");
}

bool ServerFinder::start()
{
    if (m_state != State::Idle)
        return m_state == State::Sweeping || m_state == State::Collecting;

    const std::optional<QString> prefix = sweepPrefix(m_localAddress);
    if (!prefix) {
        fail(noNetworkLine(m_localAddress));
        return false;
    }
    // No address sharing: a second search on this machine must not take
    // half of the first one's replies.
    if (!m_socket.bind(QHostAddress::AnyIPv4, Discovery::ReplyPort, QAbstractSocket::DontShareAddress)) {
        fail(bindFailureLine(m_socket.error(), m_socket.errorString()));
        return false;
    }
    m_prefix = *prefix;
    m_gate.emplace(m_prefix);
    m_state = State::Sweeping;
    m_sweepTimer.start();
    return true;
}

void ServerFinder::stop()
{
    m_sweepTimer.stop();
    m_replyWindow.stop();
    m_socket.close();
    if (m_state == State::Sweeping || m_state == State::Collecting)
        m_state = State::Stopped;
}

void ServerFinder::fail(const QString &line)
{
    m_sweepTimer.stop();
    m_replyWindow.stop();
    m_socket.close();
    m_state = State::Failed;
    m_problemLine = line;
    Q_EMIT failed(line);
}

void ServerFinder::sendNextProbe()
{
    if (m_state != State::Sweeping)
        return;
    const int host = m_nextHost++;
    const QHostAddress target(m_prefix + QString::number(host));
    // A probe that cannot go out (one address refused by the network) does
    // not end the sweep; that address can then give no reply.
    if (m_socket.writeDatagram(Discovery::probeDatagram(), target, Discovery::ProbePort) >= 0) {
        ++m_probesSent;
        m_gate->markProbed(host);
    } else {
        m_lastSendError = m_socket.errorString();
    }
    if (m_nextHost < kProbeCount)
        return;

    m_sweepTimer.stop();
    if (m_probesSent == 0) {
        fail(nothingSentLine(m_lastSendError));
        return;
    }
    m_state = State::Collecting;
    m_replyWindow.start(m_replyWindowMs);
    Q_EMIT sweepFinished();
}

void ServerFinder::endReplyWindow()
{
    if (m_state != State::Collecting)
        return;
    m_state = State::Finished;
    Q_EMIT searchFinished();
}

void ServerFinder::readReplies()
{
    while (m_socket.hasPendingDatagrams()) {
        // One byte beyond the bound tells an oversized datagram apart; the
        // rest of it is dropped by the read.
        const QNetworkDatagram datagram = m_socket.receiveDatagram(Discovery::kMaxReplyBytes + 1);
        // A failed read leaves the rest for the socket's next notice.
        if (!datagram.isValid())
            return;
        // Whoever lists the entry, or hears of one ignored, may close the
        // search from its slot.
        const QPointer<ServerFinder> self(this);
        if (m_state == State::Sweeping || m_state == State::Collecting)
            takeReply(datagram);
        else
            Q_EMIT replyIgnored(datagram.senderAddress(), ReplyGate::Verdict::TooLate);
        if (!self || m_state == State::Stopped)
            return;
    }
}

void ServerFinder::takeReply(const QNetworkDatagram &datagram)
{
    const std::optional<Discovery::Entry> entry = Discovery::parseReply(datagram.data());
    const quint16 sourcePort = quint16(datagram.senderPort());
    const ReplyGate::Verdict verdict = m_gate->judge(datagram.senderAddress(), sourcePort, entry);
    if (verdict != ReplyGate::Verdict::Taken) {
        Q_EMIT replyIgnored(datagram.senderAddress(), verdict);
        return;
    }
    m_entries.append(*entry);
    Q_EMIT entryFound(*entry);
}
