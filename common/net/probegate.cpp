/*
 * Decides whether a probe's sender gets an answer. The sender must be a single host of one of the
 * gate's subnets, and both a bucket shared by all senders and one of its own must hold a token.
 * Tokens come back with time, reckoned from the `nowMs` the caller passes in, so no timer runs
 * here.
 */
#include "common/net/probegate.h"

#include <QNetworkInterface>

#include <algorithm>

namespace {

constexpr int kIpv4Bits = 32;
// Below this prefix a subnet has a network and a broadcast address; a /31
// (two hosts on a point-to-point link) and a /32 have neither.
constexpr int kShortestPointToPoint = 31;

quint32 maskOf(int prefixLength)
{
    // A shift by all 32 bits would be undefined, so prefix 0 is handled apart. Prefix 24 shifts by
    // 8 and gives 255.255.255.0.
    return prefixLength <= 0 ? 0 : ~quint32(0) << (kIpv4Bits - std::min(prefixLength, kIpv4Bits));
}

// 0.0.0.0/8 (this network), 224.0.0.0/4 (multicast), 240.0.0.0/4 (reserved,
// the limited broadcast among them): never the address of one host.
bool isNeverOneHost(quint32 address)
{
    const quint32 firstByte = address >> 24;
    return firstByte == 0 || firstByte >= 224;
}

} // namespace

QList<ProbeGate::Subnet> ProbeGate::subnetsOf(const QHostAddress &bound)
{
    const bool everyAddress = bound == QHostAddress(QHostAddress::AnyIPv4) || bound == QHostAddress(QHostAddress::Any);
    QList<Subnet> subnets;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            // Qt reports a prefix length of -1 when it is not known.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.prefixLength() < 0)
                continue;
            // The pair holds the interface's own address, not the network's, so a comparison must
            // mask both sides.
            if (everyAddress || bound.isInSubnet(entry.ip(), entry.prefixLength()))
                subnets.append({entry.ip(), entry.prefixLength()});
        }
    }
    return subnets;
}

bool ProbeGate::isOneHostOfOwnSubnet(const QHostAddress &address) const
{
    bool ipv4 = false;
    const quint32 host = address.toIPv4Address(&ipv4);
    Verdict why = Verdict::Answer;
    return ipv4 && isOneHostOfOwnSubnet(host, why);
}

// `why` has a meaning only when this returns false; after a match it may still hold a refusal
// noted on the way.
bool ProbeGate::isOneHostOfOwnSubnet(quint32 source, Verdict &why) const
{
    if (isNeverOneHost(source)) {
        why = Verdict::NotOneHost;
        return false;
    }
    why = Verdict::NotOwnSubnet;
    for (const Subnet &subnet : m_subnets) {
        bool ipv4 = false;
        const quint32 network = subnet.first.toIPv4Address(&ipv4);
        const quint32 mask = maskOf(subnet.second);
        if (!ipv4 || (source & mask) != (network & mask))
            continue;
        const quint32 host = source & ~mask;
        if (subnet.second < kShortestPointToPoint && (host == 0 || host == ~mask)) {
            why = Verdict::NotOneHost;
            continue; // another subnet may still hold it as a host
        }
        return true;
    }
    return false;
}

// Refills the bucket and tells whether it holds a token, but spends none: the caller does that
// once every check has passed.
bool ProbeGate::take(Bucket &bucket, int burst, int refillMs, qint64 nowMs)
{
    if (nowMs > bucket.refilledMs) {
        const qint64 gained = (nowMs - bucket.refilledMs) / refillMs;
        if (gained > 0) {
            bucket.tokens = int(std::min<qint64>(burst, bucket.tokens + gained));
            // Time short of a whole token is kept: with a refill of 100 ms, 250 ms give 2 tokens
            // and move the mark by 200. A full bucket drops the remainder, so idle time cannot
            // build up beyond the burst.
            bucket.refilledMs = bucket.tokens == burst ? nowMs : bucket.refilledMs + gained * refillMs;
        }
    }
    return bucket.tokens > 0;
}

ProbeGate::Bucket *ProbeGate::sourceBucket(quint32 source, qint64 nowMs)
{
    const auto found = m_sources.find(source);
    if (found != m_sources.end())
        return &*found;
    if (m_sources.size() >= kMaxSources) {
        // A source idle for a whole refill of its burst is as good as new.
        const qint64 idleMs = qint64(kBurstPerSource) * kRefillMsPerSource;
        for (auto it = m_sources.begin(); it != m_sources.end();) {
            if (nowMs - it->refilledMs >= idleMs)
                it = m_sources.erase(it);
            else
                ++it;
        }
        // Every remembered source was active lately, so a new one is turned away and the table
        // stays within its bound.
        if (m_sources.size() >= kMaxSources)
            return nullptr;
    }
    return &*m_sources.insert(source, Bucket{kBurstPerSource, nowMs});
}

ProbeGate::Verdict ProbeGate::judge(const QHostAddress &source, qint64 nowMs)
{
    bool ipv4 = false;
    const quint32 address = source.toIPv4Address(&ipv4);
    if (!ipv4)
        return Verdict::NotOwnSubnet;
    Verdict why = Verdict::Answer;
    if (!isOneHostOfOwnSubnet(address, why))
        return why;
    // The shared bucket is tested before the source is looked up, so a sender refused here takes
    // no place in the table.
    if (!take(m_all, kBurstInAll, kRefillMsInAll, nowMs))
        return Verdict::TooOften;
    Bucket *bucket = sourceBucket(address, nowMs);
    if (!bucket || !take(*bucket, kBurstPerSource, kRefillMsPerSource, nowMs))
        return Verdict::TooOften;
    // Both tokens are spent together, only for an answer; a refused probe costs neither bucket
    // anything.
    --bucket->tokens;
    --m_all.tokens;
    return Verdict::Answer;
}
