// Discovery attacked from hosts of a lab: probes with forged sources, a
// flood of probes, and a genuine finder beside them, against the real
// parlino-serverd.

#include "common/net/cp1252.h"
#include "common/net/discoverydatagram.h"
#include "common/net/probegate.h"
#include "common/net/protocol.h"
#include "tests/netns/labchat.h"
#include "tests/support/forgeddatagram.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <memory>

namespace {

// An address of another network, given to the victim host beside its own,
// so that a reply the server sends there has somewhere to land.
const QHostAddress kOtherNetworkVictim(QStringLiteral("10.201.0.1"));
const QString kOtherNetwork = QStringLiteral("10.201.0.0/24");
// The lab's subnet (NetLab's 198.18.0.0/24) and its broadcast address.
const QHostAddress kLabBroadcast(QStringLiteral("198.18.0.255"));

// Forged probes per case: one would show the fault; a few show it is no
// accident of one datagram.
constexpr int kForgedProbes = 20;
// A flood far beyond what the rate of one source lets through.
constexpr int kFloodProbes = 300;
// How soon a finder without an answer probes again.
constexpr int kSearchAgainMs = 250;

// A reply socket on a lab host, bound to the port replies go to.
std::unique_ptr<QUdpSocket> replySocketIn(NetLab &lab, const NetLab::Host &host)
{
    auto socket = lab.inHost(host, [] {
        auto made = std::make_unique<QUdpSocket>();
        return made->bind(QHostAddress::AnyIPv4, Discovery::ReplyPort) ? std::move(made) : nullptr;
    });
    return socket;
}

// The replies waiting on a socket, read now.
QList<QByteArray> pendingReplies(QUdpSocket &socket)
{
    QList<QByteArray> replies;
    while (socket.hasPendingDatagrams())
        replies << socket.receiveDatagram().data();
    return replies;
}

// The server and three hosts beside it on the lab's subnet: the attacker,
// the victim of a reflection and a genuine finder.
struct DiscoveryLab
{
    NetLab lab;
    LabChat chat{lab, ProgramProcess::inBuild(QString())};
    const NetLab::Host *mallory = nullptr;
    const NetLab::Host *victim = nullptr;
    const NetLab::Host *finder = nullptr;

    bool build()
    {
        return chat.startServer() && (mallory = lab.addHost(QStringLiteral("mallory"), NetLab::wire()))
               && (victim = lab.addHost(QStringLiteral("victim"), NetLab::wire()))
               && (finder = lab.addHost(QStringLiteral("finder"), NetLab::wire()))
               // The kernel hands the server every source as it came: what
               // it answers is the program's choice alone.
               && lab.runIn(chat.serverHost(),
                            {"sysctl", "-qw", "net.ipv4.conf.all.rp_filter=0", "net.ipv4.conf.eth0.rp_filter=0"});
    }
    QString problem() const { return lab.problem() + chat.problem(); }

    QHostAddress server() const { return QHostAddress(chat.serverHost().address); }

    // A genuine finder probes the server until it is answered, as a user
    // searches again: a flood may fill the server's receive queue, and the
    // system drops what comes then before the server sees it. The server
    // reads probes in order, so once one is answered every probe sent
    // before it has been judged and any reply to it is on its way. The
    // reply, or nothing.
    QByteArray findTheServer(QUdpSocket &socket, int *probes = nullptr) const
    {
        QByteArray reply;
        int sent = 0;
        QElapsedTimer sinceProbe;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                for (const QByteArray &datagram : pendingReplies(socket))
                    reply = datagram;
                if (reply.isEmpty() && (sent == 0 || sinceProbe.elapsed() >= kSearchAgainMs)) {
                    socket.writeDatagram(Discovery::probeDatagram(), server(), Discovery::ProbePort);
                    sinceProbe.start();
                    ++sent;
                }
                return !reply.isEmpty();
            },
            LabChat::kWaitMs));
        if (probes)
            *probes = sent;
        return reply;
    }
};

} // namespace

class NetnsDiscoveryAttacksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = NetLab::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No network lab here: ") + reason));
    }

    void forgedProbesAreNotAnswered_data()
    {
        QTest::addColumn<QHostAddress>("forgedSource");
        QTest::newRow("a source on another network") << kOtherNetworkVictim;
        QTest::newRow("the subnet's broadcast address") << kLabBroadcast;
    }

    // Probes that name a victim, on another network or the whole subnet, as
    // their source: the server answers none of them, and a genuine finder
    // beside them is still answered with the server's address and port.
    void forgedProbesAreNotAnswered()
    {
        QFETCH(QHostAddress, forgedSource);
        DiscoveryLab net;
        QVERIFY2(net.build(), qPrintable(net.problem()));
        // The victim holds the other network's address too, and the server
        // can reach it there: a reply sent to it arrives.
        QVERIFY2(
            net.lab.runIn(*net.victim, {"ip", "addr", "add", kOtherNetworkVictim.toString() + "/32", "dev", "eth0"}),
            qPrintable(net.problem()));
        QVERIFY2(net.lab.runIn(net.chat.serverHost(), {"ip", "route", "add", kOtherNetwork, "dev", "eth0"}),
                 qPrintable(net.problem()));
        const std::unique_ptr<QUdpSocket> atVictim = replySocketIn(net.lab, *net.victim);
        const std::unique_ptr<QUdpSocket> atFinder = replySocketIn(net.lab, *net.finder);
        QVERIFY(atVictim && atFinder);

        const bool sent = net.lab.inHost(*net.mallory, [&] {
            for (int i = 0; i < kForgedProbes; ++i) {
                if (!sendForgedDatagram(forgedSource, Discovery::ReplyPort, net.server(), Discovery::ProbePort,
                                        Discovery::probeDatagram()))
                    return false;
            }
            return true;
        });
        QVERIFY2(sent, "the raw socket sent nothing");

        const QString reply = Cp1252::decode(net.findTheServer(*atFinder));
        const QList<QByteArray> reflected = pendingReplies(*atVictim);
        qInfo("TABLE | forged probes | %s | answered %lld/%d", qPrintable(forgedSource.toString()),
              qlonglong(reflected.size()), kForgedProbes);
        QCOMPARE(reflected.size(), 0);
        QCOMPARE(reply, Discovery::ReplyMarker + Discovery::DedicatedServerName + Discovery::AddressSeparator
                            + net.chat.serverHost().address + Discovery::PortSeparator
                            + QString::number(net.chat.port()));
    }

    // A flood of probes from one host, its own address as the source: the
    // server answers a few at once and then at its slow steady rate, and a
    // finder beside the flood is answered.
    void aProbeFloodIsAnsweredAtABoundedRate()
    {
        DiscoveryLab net;
        QVERIFY2(net.build(), qPrintable(net.problem()));
        const std::unique_ptr<QUdpSocket> atMallory = replySocketIn(net.lab, *net.mallory);
        const std::unique_ptr<QUdpSocket> atFinder = replySocketIn(net.lab, *net.finder);
        QVERIFY(atMallory && atFinder);

        QElapsedTimer flood;
        flood.start();
        for (int i = 0; i < kFloodProbes; ++i)
            atMallory->writeDatagram(Discovery::probeDatagram(), net.server(), Discovery::ProbePort);
        int searches = 0;
        QVERIFY(!net.findTheServer(*atFinder, &searches).isEmpty());
        const qint64 elapsedMs = flood.elapsed();
        const qsizetype answered = pendingReplies(*atMallory).size();

        // What one source may have in that time, and one for a refill on the edge.
        const qint64 allowed = ProbeGate::kBurstPerSource + elapsedMs / ProbeGate::kRefillMsPerSource + 1;
        qInfo("TABLE | probe flood | one host | answered %lld/%d in %lld ms (at most %lld); the finder's probes %d",
              qlonglong(answered), kFloodProbes, elapsedMs, allowed, searches);
        QVERIFY2(answered <= allowed, qPrintable(QString::number(answered)));
        QVERIFY(answered >= 1);
    }
};

QTEST_GUILESS_MAIN(NetnsDiscoveryAttacksTest)
#include "tst_netns_discoveryattacks.moc"
