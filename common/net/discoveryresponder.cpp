#include "common/net/discoveryresponder.h"

#include "common/net/datagramsource.h"
#include "common/net/protocol.h"

#include <QNetworkDatagram>

namespace {

// A probe from outside every known subnet looks the interfaces up again,
// at most this often: a machine that moved to another network is found
// there, and a flood from outside costs no more than a look now and then.
constexpr qint64 kSubnetLookUpMs = 30'000;

} // namespace

DiscoveryResponder::DiscoveryResponder(ReplyProvider provider, QObject *parent)
    : QObject(parent)
    , m_provider(std::move(provider))
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &DiscoveryResponder::readProbes);
    m_clock.start();
}

void DiscoveryResponder::setSubnets(const QList<ProbeGate::Subnet> &subnets)
{
    m_gate.setSubnets(subnets);
    m_subnetsGiven = true;
}

QString DiscoveryResponder::bindFailureLine(QAbstractSocket::SocketError error, const QString &reason)
{
    const QString cannot =
        QStringLiteral("*** Not Answering Server Searches: UDP Port ") + QString::number(Discovery::ProbePort);
    if (error == QAbstractSocket::AddressInUseError)
        return cannot
               + QStringLiteral(" Is Already In Use By Another Program. Chat Works, But Others Cannot Find "
                                "This Computer In Their Search.");
    return cannot + QStringLiteral(" Cannot Be Used (") + reason + QStringLiteral(").");
}

bool DiscoveryResponder::start()
{
    stop();
    // No address sharing: a port held by another program is reported, not
    // silently split with it.
    if (!m_socket.bind(m_bindAddress, Discovery::ProbePort, QAbstractSocket::DontShareAddress)) {
        m_failureLine = bindFailureLine(m_socket.error(), m_socket.errorString());
        m_socket.close();
        return false;
    }
    m_failureLine.clear();
    if (!m_subnetsGiven) {
        m_gate.setSubnets(ProbeGate::subnetsOf(m_bindAddress));
        m_subnetsLookedUpMs = m_clock.elapsed();
    }
    return true;
}

void DiscoveryResponder::stop()
{
    m_socket.close();
}

void DiscoveryResponder::readProbes()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(kProbeReadBytes);
        // A failed read leaves the rest for the socket's next notice.
        if (!datagram.isValid())
            return;
        // The address the probe came in on is the one the finder reached: on
        // a machine in several networks it may not be the one the settings
        // would announce. A finder lists only a reply that comes from the
        // address it announces, so the reply says that address and leaves
        // from it. A probe sent to a broadcast address has no such address.
        QHostAddress arrivedAt = datagram.destinationAddress();
        if (!m_gate.isOneHostOfOwnSubnet(arrivedAt))
            arrivedAt.clear();
        const std::optional<QByteArray> reply = replyTo(datagram.data(), arrivedAt);
        if (!reply)
            continue;
        const QHostAddress sender = datagram.senderAddress();
        if (const ProbeGate::Verdict why = judge(sender); why != ProbeGate::Verdict::Answer) {
            Q_EMIT probeRefused(sender, why);
            continue;
        }
        const bool sent = arrivedAt.isNull()
                              ? m_socket.writeDatagram(*reply, sender, Discovery::ReplyPort) == reply->size()
                              : DatagramSource::send(m_socket, *reply, arrivedAt, sender, Discovery::ReplyPort);
        if (sent)
            Q_EMIT probeAnswered(sender);
    }
}

ProbeGate::Verdict DiscoveryResponder::judge(const QHostAddress &source)
{
    const qint64 now = m_clock.elapsed();
    ProbeGate::Verdict verdict = m_gate.judge(source, now);
    if (verdict == ProbeGate::Verdict::NotOwnSubnet && !m_subnetsGiven
        && now - m_subnetsLookedUpMs >= kSubnetLookUpMs) {
        m_gate.setSubnets(ProbeGate::subnetsOf(m_bindAddress));
        m_subnetsLookedUpMs = now;
        verdict = m_gate.judge(source, now);
    }
    return verdict;
}

std::optional<QByteArray> DiscoveryResponder::replyTo(const QByteArray &datagram, const QHostAddress &arrivedAt) const
{
    if (!Discovery::isProbe(datagram))
        return std::nullopt;
    Discovery::ReplyFields fields = m_provider();
    if (!arrivedAt.isNull())
        fields.address = QHostAddress(arrivedAt.toIPv4Address()).toString();
    return Discovery::buildReply(fields);
}
