/*
 * Feeds a probe gate source addresses together with a time in milliseconds and checks the verdict
 * that comes back. Since the time is an argument, bursts and refills are tested to the millisecond
 * without waiting. The gate remembers what it has answered, so each test, and each row of the
 * address table, starts from a fresh one. The last test covers the lookup of a machine's own
 * subnets, which needs no gate.
 */
#include "common/net/probegate.h"

#include <QTest>

Q_DECLARE_METATYPE(ProbeGate::Verdict)

namespace {

using Verdict = ProbeGate::Verdict;

ProbeGate lanGate()
{
    ProbeGate gate;
    gate.setSubnets({QHostAddress::parseSubnet("192.168.1.37/24"), QHostAddress::parseSubnet("127.0.0.1/8"),
                     QHostAddress::parseSubnet("10.9.0.1/31")});
    return gate;
}

// `n` is the last octet, so 1 to 254 give hosts of the /24 in lanGate(), while 0 and 255 would
// give its network and broadcast addresses.
QHostAddress host(int n)
{
    return QHostAddress(QStringLiteral("192.168.1.") + QString::number(n));
}

} // namespace

// Which probes a responder answers, with the clock in the test's hand.
class ProbeGateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyOneHostOfItsOwnSubnets_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("a host of the network") << "192.168.1.20" << Verdict::Answer;
        QTest::newRow("itself") << "192.168.1.37" << Verdict::Answer;
        QTest::newRow("the network's address") << "192.168.1.0" << Verdict::NotOneHost;
        QTest::newRow("the network's broadcast") << "192.168.1.255" << Verdict::NotOneHost;
        QTest::newRow("the next network") << "192.168.2.5" << Verdict::NotOwnSubnet;
        QTest::newRow("an address far away") << "10.201.0.1" << Verdict::NotOwnSubnet;
        // This address and the next two lie in none of the gate's subnets, yet NotOneHost is
        // expected: that verdict takes precedence over NotOwnSubnet.
        QTest::newRow("the limited broadcast") << "255.255.255.255" << Verdict::NotOneHost;
        QTest::newRow("multicast") << "224.0.0.251" << Verdict::NotOneHost;
        QTest::newRow("unspecified") << "0.0.0.0" << Verdict::NotOneHost;
        QTest::newRow("a loopback host") << "127.0.0.5" << Verdict::Answer;
        QTest::newRow("the loopback broadcast") << "127.255.255.255" << Verdict::NotOneHost;
        QTest::newRow("both ends of a point-to-point link") << "10.9.0.0" << Verdict::Answer;
        QTest::newRow("beyond the link") << "10.9.0.2" << Verdict::NotOwnSubnet;
        QTest::newRow("IPv6") << "fe80::1" << Verdict::NotOwnSubnet;
    }
    void onlyOneHostOfItsOwnSubnets()
    {
        QFETCH(QString, source);
        QFETCH(Verdict, verdict);
        ProbeGate gate = lanGate();
        QCOMPARE(gate.judge(QHostAddress(source), 0), verdict);
    }

    void eachSourceHasABurstThenASlowRate()
    {
        ProbeGate gate = lanGate();
        for (int i = 0; i < ProbeGate::kBurstPerSource; ++i)
            QCOMPARE(gate.judge(host(20), i), Verdict::Answer);
        QCOMPARE(gate.judge(host(20), 10), Verdict::TooOften);
        // Another source is not held up by the first.
        QCOMPARE(gate.judge(host(21), 10), Verdict::Answer);

        const qint64 refill = ProbeGate::kRefillMsPerSource;
        // The burst began at 0, so one answer is due exactly at `refill`. The refusals at 10 and
        // `refill - 1` must not push that moment back.
        QCOMPARE(gate.judge(host(20), refill - 1), Verdict::TooOften);
        QCOMPARE(gate.judge(host(20), refill), Verdict::Answer);
        QCOMPARE(gate.judge(host(20), refill + 1), Verdict::TooOften);
        // Idle for a whole refill of its burst, it has its burst again.
        const qint64 later = refill + ProbeGate::kBurstPerSource * refill;
        for (int i = 0; i < ProbeGate::kBurstPerSource; ++i)
            QCOMPARE(gate.judge(host(20), later), Verdict::Answer);
        QCOMPARE(gate.judge(host(20), later), Verdict::TooOften);
    }

    void allSourcesTogetherHaveABoundToo()
    {
        // Forged neighbours, each asking once: no more than the bound in all.
        ProbeGate gate = lanGate();
        int answered = 0;
        for (int n = 1; n <= 254; ++n)
            answered += gate.judge(host(n), 0) == Verdict::Answer ? 1 : 0;
        // Holds only while kBurstInAll is at most 254, the number of sources asking.
        QCOMPARE(answered, ProbeGate::kBurstInAll);
        QCOMPARE(gate.judge(host(200), ProbeGate::kRefillMsInAll - 1), Verdict::TooOften);
        QCOMPARE(gate.judge(host(200), ProbeGate::kRefillMsInAll), Verdict::Answer);
    }

    void subnetsOfTheMachineHoldTheBoundAddress()
    {
        // Every machine has the loopback network.
        const QList<ProbeGate::Subnet> loopback = ProbeGate::subnetsOf(QHostAddress("127.0.0.2"));
        // Without this an empty list would pass the loop below unchecked.
        QVERIFY(!loopback.isEmpty());
        for (const ProbeGate::Subnet &subnet : loopback)
            QVERIFY(QHostAddress("127.0.0.2").isInSubnet(subnet));
        QVERIFY(ProbeGate::subnetsOf(QHostAddress(QHostAddress::AnyIPv4)).size() >= loopback.size());
        // An address reserved for documentation, which no interface should carry.
        QVERIFY(ProbeGate::subnetsOf(QHostAddress("203.0.113.9")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProbeGateTest)
#include "tst_probegate.moc"
