#include "common/net/cp1252.h"
#include "tests/client/discovery/discoverysupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace DiscoveryTest;
using Discovery::Entry;

// The search: 256 probes over the /24 network, and the replies it lists,
// against responders that answer as they should and senders that forge.
class DiscoveryFinderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sweepReachesEveryAddressOfTheNetwork();
    void oneEntryPerComputer();
    void badRepliesAreIgnored();
    void gate_data();
    void gate();
    void forgedRepliesAreNotListed_data();
    void forgedRepliesAreNotListed();
    void repliesOnlyWhileTheSearchRuns();
    void addressWithoutNetworkSendsNothing_data();
    void addressWithoutNetworkSendsNothing();
    void busyReplyPortSendsNothing();
    void stopKeepsTheListAndLetsThePortGo();
};

void DiscoveryFinderTest::sweepReachesEveryAddressOfTheNetwork()
{
    // The first and last address of the network, the finder's own, and one
    // between: the range is .0 to .255, both ends included.
    const auto first = respondAs(0, "First", "1");
    const auto own = respondAs(1, "Own", "2");
    const auto middle = respondAs(128, "Middle", "3");
    const auto last = respondAs(255, "Last", "4");

    ServerFinder finder(kFinderAddress);
    QSignalSpy found(&finder, &ServerFinder::entryFound);
    QSignalSpy finished(&finder, &ServerFinder::sweepFinished);
    QElapsedTimer clock;
    qint64 lastProbeMs = -1;
    qint64 lastReplyMs = -1;
    connect(&finder, &ServerFinder::sweepFinished, this, [&] { lastProbeMs = clock.elapsed(); });
    connect(&finder, &ServerFinder::entryFound, this, [&] { lastReplyMs = clock.elapsed(); });
    clock.start();
    QVERIFY(finder.start());
    QCOMPARE(finder.state(), ServerFinder::State::Sweeping);

    // Nothing goes out inside start(): the sweep runs from the event loop.
    QCOMPARE(finder.probesSent(), 0);
    QVERIFY(LoopbackTest::runUntil([&] { return finder.entries().size() == 4 && finished.size() == 1; }, kWaitMs));
    qInfo("sweep of 127.0.0.0/24 under an event loop: last probe sent after %lld ms, last of four replies "
          "after %lld ms",
          lastProbeMs, lastReplyMs);

    QCOMPARE(finder.probesSent(), ServerFinder::kProbeCount);
    QCOMPARE(finder.state(), ServerFinder::State::Collecting);
    QCOMPARE(shownSorted(finder.entries()), QStringList({"First - 127.0.0.0:1", "Last - 127.0.0.255:4",
                                                         "Middle - 127.0.0.128:3", "Own - 127.0.0.1:2"}));
    QVERIFY(finder.entries().contains(Entry{"Last - 127.0.0.255:4", "127.0.0.255", "4"}));
    QCOMPARE(found.size(), 4);
    QCOMPARE(found.at(3).at(0).value<Entry>(), finder.entries().at(3));
}

void DiscoveryFinderTest::oneEntryPerComputer()
{
    // One responder that answers its probe three times, with two different
    // replies, and one that answers once: one entry each, the first reply.
    const QByteArray a = Discovery::buildReply({"Alice", "127.0.0.2", "1001"});
    const QByteArray b = Discovery::buildReply({"Server", "127.0.0.2", "1002"});
    ScriptedResponder thrice(2, {a, b, a});
    const auto fence = respondAs(kFenceHost, "Fence", "1");
    ServerFinder finder(kFinderAddress);
    QSignalSpy ignored(&finder, &ServerFinder::replyIgnored);
    QVERIFY(sweepUntil(finder, kFenceShown));
    QCOMPARE(finder.entries(),
             (QList<Entry>{{"Alice - 127.0.0.2:1001", "127.0.0.2", "1001"}, {kFenceShown, "127.0.0.250", "1"}}));
    QCOMPARE(thrice.probesSeen, 1);
    QCOMPARE(ignored.size(), 2);
    for (const QList<QVariant> &args : ignored)
        QCOMPARE(args.at(1).value<ReplyGate::Verdict>(), ReplyGate::Verdict::AlreadyListed);
}

void DiscoveryFinderTest::badRepliesAreIgnored()
{
    // Bad replies and good ones from one responder arrive in the order sent;
    // the last good one shows that everything before it has been read.
    const QList<QByteArray> script = {
        Cp1252::encode("®Server®|Nobody127.0.0.99»1001"),                      // no µ
        Cp1252::encode("®Server®|Nobodyµ127.0.0.99 1001"),                     // no »
        Cp1252::encode("®Server®|Nobody»1001µ127.0.0.99"),                     // wrong order
        Cp1252::encode("Nobodyµ127.0.0.99»1001"),                              // no marker
        Cp1252::encode("®Server®|" + QString(600, u'x') + "µ127.0.0.99»1001"), // too large
        Cp1252::encode("®Server®|No\r\nbodyµ127.0.0.99»1001"),                 // control characters
        QByteArray(),                                                          // empty
        Cp1252::encode("®Server®|Miµkeµ127.0.0.2»1001"),                       // µ in the name
    };
    ScriptedResponder responder(2, script);
    ServerFinder finder(kFinderAddress);
    QVERIFY(finder.start());
    QTRY_VERIFY_WITH_TIMEOUT(!finder.entries().isEmpty(), kWaitMs);
    QCOMPARE(finder.entries(), (QList<Entry>{{"Miµke - 127.0.0.2:1001", "127.0.0.2", "1001"}}));
}

// The gate alone, in a network of which .0 to .9 have been probed.
void DiscoveryFinderTest::gate_data()
{
    using Verdict = ReplyGate::Verdict;
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("sourcePort");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Verdict>("verdict");
    const int probePort = Discovery::ProbePort;
    const QString fromFive = "®Server®|Serverµ10.0.0.5»1001";
    QTest::newRow("a reply from a probed address") << "10.0.0.5" << probePort << fromFive << Verdict::Taken;
    QTest::newRow("from the same address as IPv4 in IPv6")
        << "::ffff:10.0.0.5" << probePort << fromFive << Verdict::Taken;
    QTest::newRow("from another port") << "10.0.0.5" << 5555 << fromFive << Verdict::WrongPort;
    QTest::newRow("from another network")
        << "10.0.1.5" << probePort << "®Server®|Serverµ10.0.1.5»1001" << Verdict::NotProbed;
    QTest::newRow("from an address not probed yet")
        << "10.0.0.50" << probePort << "®Server®|Serverµ10.0.0.50»1001" << Verdict::NotProbed;
    QTest::newRow("announcing another address")
        << "10.0.0.5" << probePort << "®Server®|Serverµ10.201.0.1»1001" << Verdict::AddressMismatch;
    QTest::newRow("announcing the address with leading zeros")
        << "10.0.0.5" << probePort << "®Server®|Serverµ10.0.0.05»1001" << Verdict::AddressMismatch;
    QTest::newRow("no reply at all") << "10.0.0.5" << probePort << "¶£" << Verdict::NotAReply;
}

void DiscoveryFinderTest::gate()
{
    QFETCH(QString, source);
    QFETCH(int, sourcePort);
    QFETCH(QString, reply);
    QFETCH(ReplyGate::Verdict, verdict);
    ReplyGate gate("10.0.0.");
    for (int host = 0; host < 10; ++host)
        gate.markProbed(host);
    const std::optional<Entry> entry = Discovery::parseReply(Cp1252::encode(reply));
    QCOMPARE(gate.judge(QHostAddress(source), quint16(sourcePort), entry), verdict);
    // A second reply from a listed computer is never listed again.
    if (verdict == ReplyGate::Verdict::Taken)
        QCOMPARE(gate.judge(QHostAddress(source), quint16(sourcePort), entry), ReplyGate::Verdict::AlreadyListed);
}

void DiscoveryFinderTest::forgedRepliesAreNotListed_data()
{
    using Verdict = ReplyGate::Verdict;
    QTest::addColumn<QString>("from"); // address the forger sends from
    QTest::addColumn<int>("fromPort");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Verdict>("verdict");
    const int probePort = Discovery::ProbePort;
    QTest::newRow("a server elsewhere, claimed from inside")
        << "127.0.0.5" << probePort << "®Server®|Serverµ10.201.0.1»1001" << Verdict::AddressMismatch;
    QTest::newRow("from outside the searched network")
        << "127.0.1.5" << probePort << "®Server®|Serverµ127.0.1.5»1001" << Verdict::NotProbed;
    QTest::newRow("from another port") << "127.0.0.6" << 0 << "®Server®|Serverµ127.0.0.6»1001" << Verdict::WrongPort;
}

// A forger answers every probe of the sweep, as fast as it can, from its own
// socket: none of it is listed, and the real responder still is.
void DiscoveryFinderTest::forgedRepliesAreNotListed()
{
    QFETCH(QString, from);
    QFETCH(int, fromPort);
    QFETCH(QString, reply);
    QFETCH(ReplyGate::Verdict, verdict);
    QUdpSocket forger;
    QVERIFY(forger.bind(QHostAddress(from), quint16(fromPort)));
    const auto fence = respondAs(kFenceHost, "Fence", "1");
    ServerFinder finder(kFinderAddress);
    QSignalSpy ignored(&finder, &ServerFinder::replyIgnored);
    QVERIFY(finder.start());
    const QByteArray forged = Cp1252::encode(reply);
    QVERIFY(LoopbackTest::runUntil(
        [&] {
            forger.writeDatagram(forged, loopback(1), Discovery::ReplyPort);
            return finder.state() == ServerFinder::State::Collecting && hasEntryShown(finder.entries(), kFenceShown);
        },
        kWaitMs));
    QCOMPARE(finder.entries(), (QList<Entry>{{kFenceShown, "127.0.0.250", "1"}}));
    // What came before the forger's own address was probed is refused for that.
    bool seen = false;
    for (const QList<QVariant> &args : ignored) {
        QCOMPARE(args.at(0).value<QHostAddress>(), QHostAddress(from));
        const auto why = args.at(1).value<ReplyGate::Verdict>();
        QVERIFY(why == verdict || why == ReplyGate::Verdict::NotProbed);
        seen = seen || why == verdict;
    }
    QVERIFY(seen);
}

// A reply that comes after the reply window, even a good one from a probed
// address, answers no probe of this search.
void DiscoveryFinderTest::repliesOnlyWhileTheSearchRuns()
{
    QUdpSocket late;
    QVERIFY(late.bind(loopback(7), Discovery::ProbePort));
    ServerFinder finder(kFinderAddress);
    finder.setReplyWindow(200);
    QSignalSpy finished(&finder, &ServerFinder::searchFinished);
    QSignalSpy ignored(&finder, &ServerFinder::replyIgnored);
    QVERIFY(finder.start());
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finder.state(), ServerFinder::State::Finished);
    late.writeDatagram(Discovery::buildReply({"Late", "127.0.0.7", "1001"}), loopback(1), Discovery::ReplyPort);
    QVERIFY(ignored.wait(kWaitMs));
    QCOMPARE(ignored.first().at(1).value<ReplyGate::Verdict>(), ReplyGate::Verdict::TooLate);
    QVERIFY(finder.entries().isEmpty());
}

void DiscoveryFinderTest::addressWithoutNetworkSendsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line");
    QTest::newRow("no address") << ""
                                << "*** Cannot Search: This Computer Has No Network Address.";
    QTest::newRow("two dots") << "127.0.1"
                              << "*** Cannot Search: \"127.0.1\" Is No IPv4 Address, So There Is No Network To Search.";
    QTest::newRow("IPv6") << "::1"
                          << "*** Cannot Search: \"::1\" Is No IPv4 Address, So There Is No Network To Search.";
    QTest::newRow("host name")
        << "a.b.c.d"
        << "*** Cannot Search: \"a.b.c.d\" Is No IPv4 Address, So There Is No Network To Search.";
}

void DiscoveryFinderTest::addressWithoutNetworkSendsNothing()
{
    QFETCH(QString, address);
    QFETCH(QString, line);
    ServerFinder finder(address);
    QSignalSpy failed(&finder, &ServerFinder::failed);
    QVERIFY(!finder.start());
    QCOMPARE(finder.state(), ServerFinder::State::Failed);
    QCOMPARE(finder.problemLine(), line);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), line);
    QCoreApplication::processEvents();
    QCOMPARE(finder.probesSent(), 0);
    // The reply port was never taken.
    QVERIFY(isFree(QHostAddress::AnyIPv4, Discovery::ReplyPort));
}

void DiscoveryFinderTest::busyReplyPortSendsNothing()
{
    const auto responder = respondAs(2, "Alice", "1001");
    ServerFinder first(kFinderAddress);
    QVERIFY(first.start());

    // A second search on the same machine while the first is open.
    ServerFinder second(kFinderAddress);
    QVERIFY(!second.start());
    QCOMPARE(second.state(), ServerFinder::State::Failed);
    QCOMPARE(second.problemLine(), "*** Cannot Search: UDP Port 48610 Is Already In Use. Close Any Other Server "
                                   "Search On This Computer And Try Again.");

    // The first search is untouched and gets every reply.
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == ServerFinder::State::Collecting && first.entries().size() == 1, kWaitMs);
    QCOMPARE(second.probesSent(), 0);
    QVERIFY(second.entries().isEmpty());
}

void DiscoveryFinderTest::stopKeepsTheListAndLetsThePortGo()
{
    const auto responder = respondAs(2, "Alice", "1001");
    ServerFinder finder(kFinderAddress);
    QVERIFY(finder.start());
    QTRY_COMPARE_WITH_TIMEOUT(finder.entries().size(), 1, kWaitMs);
    finder.stop();
    QVERIFY(finder.state() == ServerFinder::State::Stopped);
    QCOMPARE(finder.entries().size(), 1);
    QVERIFY(isFree(QHostAddress::AnyIPv4, Discovery::ReplyPort));

    // Stopped mid-sweep: no probe goes out after it.
    ServerFinder early(kFinderAddress);
    QVERIFY(early.start());
    early.stop();
    QCoreApplication::processEvents();
    QCOMPARE(early.probesSent(), 0);
}

QTEST_GUILESS_MAIN(DiscoveryFinderTest)
#include "tst_discovery_finder.moc"
