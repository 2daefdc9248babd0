#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>

// Which discovery probes a responder answers.
//
// A reply goes to the address a probe says it comes from, and over UDP
// anybody can say any address: answered blindly, a responder sends a victim
// of the attacker's choosing many times the bytes the attacker spends, as
// fast as the probes come. So a probe is answered only when its source
//  - lies in a subnet of the responder's own (a finder searches its own
//    network, and a finder's reply port is bound on its own address),
//  - is one host: not the subnet's network or broadcast address, nor a
//    broadcast, multicast or unspecified one,
//  - has not been answered too often lately: each source has a few answers
//    at once and a slow steady rate after them, and all sources together
//    have a bound of their own, so a flood from many forged neighbours is
//    bounded too.
class ProbeGate
{
public:
    // An address and its prefix length, as QHostAddress::parseSubnet gives.
    using Subnet = QPair<QHostAddress, int>;

    enum class Verdict {
        Answer,
        NotOwnSubnet, // from outside every subnet of the responder's
        NotOneHost,   // a network, broadcast, multicast or unspecified address
        TooOften,     // its source, or all sources together, asked too often
    };

    // Answers each source has at once: a finder's search reaches a responder
    // about twice (its own address and the broadcast one), so this is a few
    // searches in a row.
    static constexpr int kBurstPerSource = 8;
    // After the burst, one more answer per source every this long.
    static constexpr int kRefillMsPerSource = 500;
    // The same for all sources together: a room full of finders searching
    // at once is answered, a flood is not.
    static constexpr int kBurstInAll = 64;
    static constexpr int kRefillMsInAll = 20;
    // Sources whose rate is remembered at once. One not seen for a full
    // refill of its burst is forgotten first; when every remembered source
    // is busy, a new one waits until one is forgotten.
    static constexpr int kMaxSources = 1024;

    // The IPv4 subnets of this machine's interfaces that a responder bound to
    // `bound` answers for: every one for the any-address, otherwise those
    // that hold `bound`. A loopback address belongs to the loopback subnet.
    static QList<Subnet> subnetsOf(const QHostAddress &bound);

    void setSubnets(const QList<Subnet> &subnets) { m_subnets = subnets; }
    const QList<Subnet> &subnets() const { return m_subnets; }

    // Whether a probe from `source` arriving at `nowMs` (any clock that only
    // moves forward) is answered; an answered one counts against the rates.
    Verdict judge(const QHostAddress &source, qint64 nowMs);

    // Whether `address` is one host of the responder's own subnets (the
    // first two rules above, without the rates).
    bool isOneHostOfOwnSubnet(const QHostAddress &address) const;

private:
    // Answers left, and when the last one was given back.
    struct Bucket
    {
        int tokens = 0;
        qint64 refilledMs = 0;
    };
    static bool take(Bucket &bucket, int burst, int refillMs, qint64 nowMs);
    bool isOneHostOfOwnSubnet(quint32 source, Verdict &why) const;
    Bucket *sourceBucket(quint32 source, qint64 nowMs);

    QList<Subnet> m_subnets;
    QHash<quint32, Bucket> m_sources;
    Bucket m_all{kBurstInAll, 0};
};
