#include "common/net/cp1252.h"
#include "tests/client/discovery/discoverysupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace DiscoveryTest;
using Discovery::Entry;

// The search: 256 probes over the /24 network, and the replies it lists.
class DiscoveryFinderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sweepReachesEveryAddressOfTheNetwork();
    void repliesAreListedAsTheyComeAndNeverMerged();
    void badRepliesAreIgnored();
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
    QCOMPARE(shownSorted(finder.entries()),
             QStringList({"First - 127.0.0.0", "Last - 127.0.0.255", "Middle - 127.0.0.128", "Own - 127.0.0.1"}));
    QVERIFY(finder.entries().contains(Entry{"Last - 127.0.0.255", "127.0.0.255", "4"}));
    QCOMPARE(found.size(), 4);
    QCOMPARE(found.at(3).at(0).value<Entry>(), finder.entries().at(3));
}

void DiscoveryFinderTest::repliesAreListedAsTheyComeAndNeverMerged()
{
    // One responder that answers each probe twice, with two different
    // replies: both twice-given texts are listed, in the order sent.
    const QByteArray a = Discovery::buildReply({"Alice", "127.0.0.2", "1001"});
    const QByteArray b = Discovery::buildReply({"Server", "127.0.0.2", "1002"});
    ScriptedResponder twice(2, {a, b, a});
    ServerFinder finder(kFinderAddress);
    QVERIFY(finder.start());
    QTRY_COMPARE_WITH_TIMEOUT(finder.entries().size(), 3, kWaitMs);
    QCOMPARE(finder.entries(), (QList<Entry>{{"Alice - 127.0.0.2", "127.0.0.2", "1001"},
                                             {"Dedicated Server - 127.0.0.2", "127.0.0.2", "1002"},
                                             {"Alice - 127.0.0.2", "127.0.0.2", "1001"}}));
    QCOMPARE(twice.probesSeen, 1);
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
        Cp1252::encode("®Server®|Jo»eµ127.0.0.2»1002"),                        // » in the name
        Cp1252::encode("®Server®|Lastµ127.0.0.2»1003"),
    };
    ScriptedResponder responder(2, script);
    ServerFinder finder(kFinderAddress);
    QVERIFY(finder.start());
    QTRY_VERIFY_WITH_TIMEOUT(hasEntryShown(finder.entries(), "Last - 127.0.0.2"), kWaitMs);
    QCOMPARE(finder.entries(), (QList<Entry>{{"Miµke - 127.0.0.2", "127.0.0.2", "1001"},
                                             {"Jo»e - 127.0.0.2", "127.0.0.2", "1002"},
                                             {"Last - 127.0.0.2", "127.0.0.2", "1003"}}));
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
