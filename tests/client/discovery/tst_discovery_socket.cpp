#include "client/discovery/core/clientdiscoverysocket.h"
#include "common/net/socketstate.h"
#include "tests/client/discovery/discoverysupport.h"
#include "tests/support/corefixture.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QUdpSocket>

// kWaitMs comes from the client core's fixture.
using DiscoveryTest::isFree;
using DiscoveryTest::kFenceHost;
using DiscoveryTest::kFenceShown;
using DiscoveryTest::kFinderAddress;
using DiscoveryTest::loopback;
using DiscoveryTest::respondAs;
using DiscoveryTest::shownSorted;
using DiscoveryTest::sweepUntil;
using State = ClientDiscoverySocket::State;

namespace {

// The session's discovery socket, answering from loopback address 127.0.0.`host`.
ClientDiscoverySocket *attachSocket(CoreFixture &client, int host)
{
    ClientDiscoverySocket *socket =
        ClientDiscoverySocket::createForSession(client.session(), client.settings, client.pane, &client.core);
    socket->setAnswerAddress(loopback(host));
    return socket;
}

} // namespace

// The client's one discovery socket: closed, answering or searching, and
// when the session moves it between them.
class DiscoverySocketTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchingEndsAnsweringAndClosingEndsBoth();
    void answersWhileWaitingForAPeer();
    void aWaitingClientReflectsNothing();
    void connectedToAServerItDoesNotAnswer();
    void connectDialogClosesIt();
    void busyProbePortIsToldInThePane();
};

void DiscoverySocketTest::searchingEndsAnsweringAndClosingEndsBoth()
{
    const auto fence = respondAs(kFenceHost, "Fence", "1");
    ClientDiscoverySocket socket([] { return Discovery::ReplyFields{"Self", "127.0.0.2", "1001"}; });
    socket.setAnswerAddress(loopback(2));
    QSignalSpy changes(&socket, &ClientDiscoverySocket::stateChanged);
    QCOMPARE(socket.state(), State::Closed);

    QVERIFY(socket.answer());
    QCOMPARE(socket.state(), State::Answering);
    QVERIFY(!isFree(loopback(2), Discovery::ProbePort));

    // Opening the finder: the same socket now searches, and answers nobody,
    // itself included.
    ServerFinder *finder = socket.search(kFinderAddress);
    QCOMPARE(socket.state(), State::Searching);
    QCOMPARE(socket.finder(), finder);
    QVERIFY(isFree(loopback(2), Discovery::ProbePort));
    QVERIFY(sweepUntil(*finder, kFenceShown));
    QCOMPARE(shownSorted(finder->entries()), QStringList({kFenceShown}));

    // Closing the finder leaves it closed; answering does not come back.
    const QPointer<ServerFinder> gone(finder);
    socket.close();
    QCOMPARE(socket.state(), State::Closed);
    QVERIFY(!socket.finder());
    QVERIFY(isFree(QHostAddress::AnyIPv4, Discovery::ReplyPort));
    QVERIFY(isFree(loopback(2), Discovery::ProbePort));
    QTRY_VERIFY_WITH_TIMEOUT(!gone, kWaitMs);

    // A search from closed, and answering again straight from searching.
    socket.search(kFinderAddress);
    QCOMPARE(socket.state(), State::Searching);
    QVERIFY(socket.answer());
    QCOMPARE(socket.state(), State::Answering);
    QVERIFY(isFree(QHostAddress::AnyIPv4, Discovery::ReplyPort));
    socket.close();

    QList<State> seen;
    for (const QList<QVariant> &change : changes)
        seen.append(change.at(0).value<State>());
    QCOMPARE(seen, (QList<State>{State::Answering, State::Closed, State::Searching, State::Closed, State::Searching,
                                 State::Closed, State::Answering, State::Closed}));
}

void DiscoverySocketTest::answersWhileWaitingForAPeer()
{
    CoreFixture client;
    client.settings.PortNumber = QString::number(unusedPort());
    ClientDiscoverySocket *socket = attachSocket(client, 2);

    client.session().Listen();
    QCOMPARE(client.session().state(), SocketState::Listening);
    QCOMPARE(socket->state(), State::Answering);

    // The reply holds LocalName and PortNumber, read when the probe comes (a
    // name changed after Listen is the one sent), and the address the probe
    // reached, where the finder can reach the chat socket.
    client.settings.LocalName = "Carol";
    const std::optional<Discovery::Entry> reply = DiscoveryTest::probeOnce(2);
    QVERIFY(reply);
    const QString reached = loopback(2).toString();
    QCOMPARE(*reply, (Discovery::Entry{"Carol - " + reached + ":" + client.settings.PortNumber, reached,
                                       client.settings.PortNumber}));

    // A peer's connection ends the listening, not the answering.
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, client.settings.PortNumber.toUShort());
    QTRY_COMPARE_WITH_TIMEOUT(client.session().state(), SocketState::Connected, kWaitMs);
    QCOMPARE(socket->state(), State::Answering);

    // The session ends: the socket closes.
    peer.disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(socket->state(), State::Closed, kWaitMs);
    QVERIFY(isFree(loopback(2), Discovery::ProbePort));
}

// The waiting client answers under the server's rules: a source that is
// no host of its own network gets nothing, a fast one a few replies.
void DiscoverySocketTest::aWaitingClientReflectsNothing()
{
    ClientDiscoverySocket socket([] { return Discovery::ReplyFields{"Carol", "127.0.0.2", "1001"}; });
    socket.setAnswerAddress(loopback(2));
    QVERIFY(socket.answer());

    const auto repliesTo = [](const QHostAddress &from, int probes) {
        QUdpSocket finder;
        if (!finder.bind(from, Discovery::ReplyPort))
            return -1;
        for (int i = 0; i < probes; ++i)
            finder.writeDatagram(Discovery::probeDatagram(), loopback(2), Discovery::ProbePort);
        // A probe from a host that is answered comes last: its reply is the
        // fence behind every reply the others could have had.
        QUdpSocket fence;
        if (!fence.bind(loopback(9), Discovery::ReplyPort))
            return -1;
        fence.writeDatagram(Discovery::probeDatagram(), loopback(2), Discovery::ProbePort);
        if (!LoopbackTest::runUntil([&] { return fence.hasPendingDatagrams(); }, kWaitMs))
            return -1;
        int replies = 0;
        while (finder.hasPendingDatagrams() && finder.receiveDatagram().isValid())
            ++replies;
        return replies;
    };
    QCOMPARE(repliesTo(QHostAddress("127.0.0.0"), 1), 0);
    // All forty are read at once; a slow machine may let one more come due.
    const int replies = repliesTo(loopback(4), 40);
    QVERIFY2(replies >= ProbeGate::kBurstPerSource && replies <= ProbeGate::kBurstPerSource + 1,
             qPrintable(QString::number(replies)));
}

void DiscoverySocketTest::connectedToAServerItDoesNotAnswer()
{
    const auto fence = respondAs(kFenceHost, "Fence", "1");
    FakeChatServer server("¶Stat¶*** Welcome");
    CoreFixture client;
    ClientDiscoverySocket *socket = attachSocket(client, 1);

    // Waited for a peer first, then connected out to a server instead.
    client.settings.PortNumber = QString::number(unusedPort());
    client.session().Listen();
    QCOMPARE(socket->state(), State::Answering);
    client.session().connectDialogAccepted(false, "127.0.0.1");
    client.session().fileDisconnect();
    QVERIFY(client.joinServer(server));
    QCOMPARE(socket->state(), State::Closed);

    // "¶£" to the client's address gets no answer.
    ServerFinder finder(kFinderAddress);
    QVERIFY(sweepUntil(finder, kFenceShown));
    QCOMPARE(shownSorted(finder.entries()), QStringList({kFenceShown}));
    QVERIFY(client.session().isConnected());
}

void DiscoverySocketTest::connectDialogClosesIt()
{
    CoreFixture client;
    client.settings.PortNumber = QString::number(unusedPort());
    ClientDiscoverySocket *socket = attachSocket(client, 2);

    client.session().Listen();
    QCOMPARE(socket->state(), State::Answering);
    client.session().connectDialogCancelled();
    QCOMPARE(socket->state(), State::Closed);
    // The session still waits for a peer; only the next Listen answers again.
    QCOMPARE(client.session().state(), SocketState::Listening);
    client.session().disconnectClicked();
    client.session().Listen();
    QCOMPARE(socket->state(), State::Answering);
}

void DiscoverySocketTest::busyProbePortIsToldInThePane()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(loopback(2), Discovery::ProbePort));
    CoreFixture client;
    client.settings.PortNumber = QString::number(unusedPort());
    ClientDiscoverySocket *socket = attachSocket(client, 2);

    client.session().Listen();
    QCOMPARE(socket->state(), State::Closed);
    const QString line = DiscoveryResponder::bindFailureLine(QAbstractSocket::AddressInUseError, QString());
    QVERIFY(client.pane.hasLine(line));
    const std::optional<RecordingPane::Run> run = client.pane.runHolding(line);
    QVERIFY(run && run->bold && run->colour == CoreFixture::ServerColour);
    // Waiting for a peer goes on all the same.
    QCOMPARE(client.session().state(), SocketState::Listening);
    QVERIFY(client.pane.hasLineStarting("*** Listening On Port "));
}

QTEST_GUILESS_MAIN(DiscoverySocketTest)
#include "tst_discovery_socket.moc"
