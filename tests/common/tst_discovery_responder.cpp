#include "common/net/cp1252.h"
#include "common/net/discoveryresponder.h"
#include "common/net/protocol.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

namespace {

// Generous bound for anything that crosses loopback.
constexpr int kWaitMs = 10000;

// Stands where a finder stands: bound to 127.0.0.1 (or another loopback
// address) on the reply port, it sends datagrams to responders and records
// every reply in order.
class ProbeSender : public QObject
{
public:
    explicit ProbeSender(const QHostAddress &address = QHostAddress::LocalHost)
    {
        if (!m_socket.bind(address, Discovery::ReplyPort))
            qFatal("cannot bind the reply port: %s", qPrintable(m_socket.errorString()));
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams())
                replies.append(m_socket.receiveDatagram());
        });
    }
    void send(const QByteArray &datagram, const QHostAddress &to)
    {
        QCOMPARE(m_socket.writeDatagram(datagram, to, Discovery::ProbePort), qint64(datagram.size()));
    }
    void probe(const QHostAddress &to) { send(Discovery::probeDatagram(), to); }

    QList<QNetworkDatagram> replies;

private:
    QUdpSocket m_socket;
};

const QHostAddress kResponderAddress("127.0.0.2");

} // namespace

// The answering side both programs share.
class DiscoveryResponderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersTheProbeWithWhatTheProviderSaysNow();
    void otherDatagramsGetNoAnswer_data();
    void otherDatagramsGetNoAnswer();
    void stopLetsThePortGoAndStartBindsItAgain();
    void busyPortIsReportedAndNothingAnswers();
    void onlyHostsOfItsOwnSubnetAreAnswered_data();
    void onlyHostsOfItsOwnSubnetAreAnswered();
    void aSourceThatProbesFastIsAnsweredAtABoundedRate();
    void theReplyAnnouncesTheAddressTheProbeReached();
};

void DiscoveryResponderTest::answersTheProbeWithWhatTheProviderSaysNow()
{
    Discovery::ReplyFields fields{"Alice", "127.0.0.2", "1001"};
    DiscoveryResponder responder([&fields] { return fields; });
    responder.setBindAddress(kResponderAddress);
    QVERIFY(responder.start());
    QVERIFY(responder.isAnswering());
    QVERIFY(responder.failureLine().isEmpty());
    QSignalSpy answered(&responder, &DiscoveryResponder::probeAnswered);

    ProbeSender finder;
    finder.probe(kResponderAddress);
    QTRY_COMPARE_WITH_TIMEOUT(finder.replies.size(), 1, kWaitMs);
    QCOMPARE(finder.replies.at(0).data(), Cp1252::encode("®Server®|Aliceµ127.0.0.2»1001"));
    QCOMPARE(finder.replies.at(0).senderAddress(), kResponderAddress);
    QCOMPARE(finder.replies.at(0).senderPort(), int(Discovery::ProbePort));
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(0).value<QHostAddress>(), QHostAddress(QHostAddress::LocalHost));

    // A name and port changed meanwhile are announced as they now are.
    fields = {"Bob", "127.0.0.2", "2000"};
    finder.probe(kResponderAddress);
    QTRY_COMPARE_WITH_TIMEOUT(finder.replies.size(), 2, kWaitMs);
    QCOMPARE(finder.replies.at(1).data(), Cp1252::encode("®Server®|Bobµ127.0.0.2»2000"));
}

void DiscoveryResponderTest::otherDatagramsGetNoAnswer_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half the probe") << QByteArray("\xB6");
    QTest::newRow("probe and more") << QByteArray("\xB6\xA3 ");
    QTest::newRow("probe reversed") << QByteArray("\xA3\xB6");
    QTest::newRow("probe in UTF-8") << QByteArray("¶£");
    QTest::newRow("a reply") << Discovery::buildReply({"Server", "127.0.0.9", "1001"});
    QTest::newRow("long, starting with the probe") << QByteArray("\xB6\xA3") + QByteArray(4000, 'x');
}

void DiscoveryResponderTest::otherDatagramsGetNoAnswer()
{
    QFETCH(QByteArray, datagram);
    DiscoveryResponder responder([] { return Discovery::ReplyFields{"Server", "127.0.0.2", "1001"}; });
    responder.setBindAddress(kResponderAddress);
    QVERIFY(responder.start());

    // The probe sent after it is read after it: once its reply is here, an
    // answer to the first datagram would have come before it.
    ProbeSender finder;
    finder.send(datagram, kResponderAddress);
    finder.probe(kResponderAddress);
    QTRY_COMPARE_WITH_TIMEOUT(finder.replies.size(), 1, kWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(finder.replies.size(), 1);
}

void DiscoveryResponderTest::stopLetsThePortGoAndStartBindsItAgain()
{
    DiscoveryResponder responder([] { return Discovery::ReplyFields{"Server", "127.0.0.2", "1001"}; });
    responder.setBindAddress(kResponderAddress);
    QVERIFY(responder.start());
    // Starting while answering closes first, so it cannot trip over itself.
    QVERIFY(responder.start());
    responder.stop();
    QVERIFY(!responder.isAnswering());
    responder.stop(); // harmless when closed

    {
        QUdpSocket other;
        QVERIFY2(other.bind(kResponderAddress, Discovery::ProbePort), qPrintable(other.errorString()));
    }
    QVERIFY(responder.start());
    ProbeSender finder;
    finder.probe(kResponderAddress);
    QTRY_COMPARE_WITH_TIMEOUT(finder.replies.size(), 1, kWaitMs);
}

void DiscoveryResponderTest::busyPortIsReportedAndNothingAnswers()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(kResponderAddress, Discovery::ProbePort));

    DiscoveryResponder responder([] { return Discovery::ReplyFields{"Server", "127.0.0.2", "1001"}; });
    responder.setBindAddress(kResponderAddress);
    QVERIFY(!responder.start());
    QVERIFY(!responder.isAnswering());
    QCOMPARE(responder.failureLine(),
             "*** Not Answering Server Searches: UDP Port 48611 Is Already In Use By Another Program. Chat Works, "
             "But Others Cannot Find This Computer In Their Search.");

    // Every address includes the held one: just as busy.
    responder.setBindAddress(QHostAddress::AnyIPv4);
    QVERIFY(!responder.start());
    QVERIFY(responder.failureLine().contains("Already In Use"));

    // Once the port is free the same responder starts, and the line is gone.
    holder.close();
    responder.setBindAddress(kResponderAddress);
    QVERIFY(responder.start());
    QVERIFY(responder.failureLine().isEmpty());
}

// A forged source makes the reply go elsewhere: to a host outside the
// network, or to a whole network through its broadcast address. Only a host
// of the responder's own subnet is answered.
void DiscoveryResponderTest::onlyHostsOfItsOwnSubnetAreAnswered_data()
{
    QTest::addColumn<bool>("interfaceSubnets"); // false: 127.0.0.0/29 is given
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("answered");

    QTest::newRow("a host of the loopback network") << true << "127.0.0.3" << true;
    QTest::newRow("the loopback network's own address") << true << "127.0.0.0" << false;
    QTest::newRow("a host of the subnet") << false << "127.0.0.3" << true;
    QTest::newRow("the subnet's broadcast address") << false << "127.0.0.7" << false;
    QTest::newRow("the subnet's network address") << false << "127.0.0.0" << false;
    QTest::newRow("outside the subnet") << false << "127.0.0.9" << false;
}

void DiscoveryResponderTest::onlyHostsOfItsOwnSubnetAreAnswered()
{
    QFETCH(bool, interfaceSubnets);
    QFETCH(QString, source);
    QFETCH(bool, answered);
    DiscoveryResponder responder([] { return Discovery::ReplyFields{"Server", "127.0.0.2", "1001"}; });
    responder.setBindAddress(kResponderAddress);
    if (!interfaceSubnets)
        responder.setSubnets({QHostAddress::parseSubnet("127.0.0.0/29")});
    QVERIFY(responder.start());
    QSignalSpy replied(&responder, &DiscoveryResponder::probeAnswered);
    QSignalSpy refused(&responder, &DiscoveryResponder::probeRefused);

    ProbeSender finder{QHostAddress(source)};
    finder.probe(kResponderAddress);
    QTRY_COMPARE_WITH_TIMEOUT(replied.size() + refused.size(), 1, kWaitMs);
    QCOMPARE(replied.size(), answered ? 1 : 0);
    if (answered)
        QTRY_COMPARE_WITH_TIMEOUT(finder.replies.size(), 1, kWaitMs);
    else
        QCOMPARE(refused.first().at(0).value<QHostAddress>(), QHostAddress(source));
    QCoreApplication::processEvents();
    QCOMPARE(finder.replies.size(), answered ? 1 : 0);
}

// Probes as fast as they come got replies as fast, 15 times their size:
// now a source gets a few at once and then a slow trickle, and the others
// are answered meanwhile.
void DiscoveryResponderTest::aSourceThatProbesFastIsAnsweredAtABoundedRate()
{
    constexpr int kProbes = 40;
    DiscoveryResponder responder([] { return Discovery::ReplyFields{"Server", "127.0.0.2", "1001"}; });
    responder.setBindAddress(kResponderAddress);
    QVERIFY(responder.start());
    QSignalSpy replied(&responder, &DiscoveryResponder::probeAnswered);
    QSignalSpy refused(&responder, &DiscoveryResponder::probeRefused);

    QElapsedTimer clock;
    clock.start();
    ProbeSender flooder{QHostAddress("127.0.0.4")};
    for (int i = 0; i < kProbes; ++i)
        flooder.probe(kResponderAddress);
    QTRY_COMPARE_WITH_TIMEOUT(replied.size() + refused.size(), kProbes, kWaitMs);
    const qint64 mostAnswers = ProbeGate::kBurstPerSource + clock.elapsed() / ProbeGate::kRefillMsPerSource + 1;
    QVERIFY2(replied.size() >= ProbeGate::kBurstPerSource && replied.size() <= mostAnswers,
             qPrintable(QString::number(replied.size())));
    QCOMPARE(refused.last().at(1).value<ProbeGate::Verdict>(), ProbeGate::Verdict::TooOften);

    ProbeSender neighbour{QHostAddress("127.0.0.5")};
    neighbour.probe(kResponderAddress);
    QTRY_COMPARE_WITH_TIMEOUT(neighbour.replies.size(), 1, kWaitMs);
}

QTEST_GUILESS_MAIN(DiscoveryResponderTest)
#include "tst_discovery_responder.moc"

// A machine in several networks announces, to each finder, the address that
// finder reached, and answers from it: a finder lists only a reply that comes
// from the address it announces.
void DiscoveryResponderTest::theReplyAnnouncesTheAddressTheProbeReached()
{
    DiscoveryResponder responder([] { return Discovery::ReplyFields{"Server", "192.0.2.55", "1001"}; });
    responder.setSubnets({QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8"))});
    QVERIFY(responder.start()); // every address, as the programs bind it

    ProbeSender finder;
    for (const QHostAddress &reached : {kResponderAddress, QHostAddress(QStringLiteral("127.0.0.3"))}) {
        const qsizetype before = finder.replies.size();
        finder.probe(reached);
        QTRY_COMPARE_WITH_TIMEOUT(finder.replies.size(), before + 1, kWaitMs);
        const QNetworkDatagram &reply = finder.replies.last();
        QCOMPARE(reply.data(), Cp1252::encode("®Server®|Serverµ" + reached.toString() + "»1001"));
        QCOMPARE(reply.senderAddress(), reached);
    }
    QCOMPARE(responder.replyTo(Discovery::probeDatagram()), Discovery::buildReply({"Server", "192.0.2.55", "1001"}));
}
