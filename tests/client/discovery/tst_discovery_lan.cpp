/*
 * Runs a dedicated server and client discovery sockets in one process, each answering on its own
 * loopback address, and checks what a search collects. The tests never switch the server's
 * responder on themselves: it follows the start and stop of the chat server, so its bind address
 * has to be set before server.start(). The second test occupies the probe port first, to show that
 * a responder that cannot bind leaves the chat service running and gives the reason in the
 * server's pane.
 */
#include "client/discovery/core/clientdiscoverysocket.h"
#include "server/core/serverpingsock.h"
#include "tests/client/discovery/discoverysupport.h"
#include "tests/support/serverfixture.h"

#include <QSignalSpy>

using namespace DiscoveryTest;

// A network of one dedicated server and two clients waiting for a peer, as
// one client's search sees it.
class DiscoveryLanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverAndTwoWaitingClientsGiveThreeEntries();
    void serverBusyProbePortIsToldInItsPane();
};

void DiscoveryLanTest::serverAndTwoWaitingClientsGiveThreeEntries()
{
    ServerFixture server;
    server.core().chatServer().overrideListenAddress(loopback(1));
    ServerPingSock pingSock(server.core());
    DiscoveryResponder &serverPing = pingSock.responder();
    serverPing.setBindAddress(loopback(1));
    QVERIFY(!serverPing.isAnswering());
    QVERIFY(server.start());
    QVERIFY(serverPing.isAnswering());
    const QString serverPort = QString::number(server.port());

    ClientDiscoverySocket alice([] { return Discovery::ReplyFields{"Alice", "127.0.0.2", "2000"}; });
    alice.setAnswerAddress(loopback(2));
    QVERIFY(alice.answer());
    ClientDiscoverySocket bob([] { return Discovery::ReplyFields{"Bob", "127.0.0.3", "2001"}; });
    bob.setAnswerAddress(loopback(3));
    QVERIFY(bob.answer());

    // This socket searches and never calls answer(), so Carol must not turn up among the three
    // entries.
    ClientDiscoverySocket searcher([] { return Discovery::ReplyFields{"Carol", "127.0.0.4", "1001"}; });
    ServerFinder *finder = searcher.search(kFinderAddress);
    QTRY_VERIFY_WITH_TIMEOUT(finder->state() == ServerFinder::State::Collecting && finder->entries().size() == 3,
                             kWaitMs);
    // Compared in sorted order, since the replies may arrive in any order.
    QCOMPARE(shownSorted(finder->entries()), QStringList({"Alice - 127.0.0.2:2000", "Bob - 127.0.0.3:2001",
                                                          "Dedicated Server - 127.0.0.1:" + serverPort}));
    QVERIFY(finder->entries().contains(
        Discovery::Entry{"Dedicated Server - 127.0.0.1:" + serverPort, "127.0.0.1", serverPort}));
    searcher.close();

    // The service stops: the server no longer answers; the clients still do.
    server.core().chatServer().stop();
    QVERIFY(!serverPing.isAnswering());
    // The pointer is taken anew, because the earlier finder belonged to the search that close()
    // ended.
    finder = searcher.search(kFinderAddress);
    QTRY_VERIFY_WITH_TIMEOUT(finder->state() == ServerFinder::State::Collecting && finder->entries().size() == 2,
                             kWaitMs);
    QCOMPARE(shownSorted(finder->entries()), QStringList({"Alice - 127.0.0.2:2000", "Bob - 127.0.0.3:2001"}));
    searcher.close();

    // Started again, it answers again.
    QVERIFY(server.start());
    QVERIFY(serverPing.isAnswering());
}

void DiscoveryLanTest::serverBusyProbePortIsToldInItsPane()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(loopback(1), Discovery::ProbePort));
    ServerFixture server;
    server.core().chatServer().overrideListenAddress(loopback(1));
    ServerPingSock pingSock(server.core());
    DiscoveryResponder &serverPing = pingSock.responder();
    serverPing.setBindAddress(loopback(1));

    // The chat service runs all the same; the pane says why nobody finds it.
    QVERIFY(server.start());
    QVERIFY(server.core().chatServer().isListening());
    QVERIFY(!serverPing.isAnswering());
    // The expected text comes from the responder's own function, so a change of wording does not
    // break the test.
    const QString line = DiscoveryResponder::bindFailureLine(QAbstractSocket::AddressInUseError, QString());
    QVERIFY2(server.pane.lines().contains(line), qPrintable(server.pane.lines().join('\n')));
    QVERIFY(server.pane.lines().indexOf("*** Multi Server Started.") < server.pane.lines().indexOf(line));
}

QTEST_GUILESS_MAIN(DiscoveryLanTest)
#include "tst_discovery_lan.moc"
