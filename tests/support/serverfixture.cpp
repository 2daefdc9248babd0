/*
 * Runs a server core inside the test process and connects real socket clients to it. Construction
 * opens the core and coreOpened() prepares it; start() must then succeed before clients connect.
 * Text the server hands on is collected in m_handled, which sendHandled() watches, while settle()
 * reads the other direction, what a client got back.
 */
#include "tests/support/serverfixture.h"

#include "common/net/cp1252.h"
#include "server/core/tcptransport.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

namespace {

const QByteArray kWelcome = "\xB6Stat\xB6*** Welcome To Parlino Dedicated Server!";
const QByteArray kUserList = "\xB6Stat\xB6*** Current Users : ";

} // namespace

ServerFixture::ServerFixture(const ServerLimits &limits)
    : program(QString())
    , settings(program.settings())
{
    // Opened in the body because pane and player are members declared after program, and so do not
    // exist yet while program is being initialised.
    program.openCore(pane, player, limits);
    // Room for every test's clients, all from 127.0.0.1 unless a test says
    // otherwise; the admission test sets its own.
    settings.UserLimit = QStringLiteral("20");
    settings.preferences.connectionsPerAddress = ServerLimits::kMaxUserLimit;
    coreOpened();
}

ServerFixture::ServerFixture(const OpenedByFace &face)
    : program(face.settingsFile)
    , settings(program.settings())
{
    // Every test client comes from 127.0.0.1.
    settings.preferences.connectionsPerAddress = ServerLimits::kMaxUserLimit;
}

void ServerFixture::coreOpened()
{
    // Port 0 lets the system pick a free port, so this has to come before start(); port() then
    // reports the one chosen.
    core().chatServer().overrideListenPort(0);
    // Both signals feed one list, so m_handled keeps their common order.
    for (auto handedOn : {&ChatServer::clientData, &ChatServer::chatContinued}) {
        connect(&core().chatServer(), handedOn, this, [this](int slot, const QString &text) {
            m_handled.append({slot, text});
        });
    }
}

ServerFixture::~ServerFixture()
{
    // Clients go first, while the core they are connected to is still open.
    qDeleteAll(m_clients);
    // The core writes to the pane and the player, which go before the
    // program.
    program.closeCore();
}

bool ServerFixture::start()
{
    return core().chatServer().start();
}

TestClient *ServerFixture::connectClient(const TestClient::Link &link)
{
    auto *client = new TestClient;
    m_clients.append(client);
    client->setClosesWhenTold(m_clientsCloseWhenTold);
    // On failure the client stays in m_clients, so the destructor still deletes it; callers never
    // own the pointer.
    if (!client->connectTo(port(), link) || !client->waitFor(kWelcome))
        return nullptr;
    return client;
}

TestClient *ServerFixture::connectNamed(const QByteArray &name, const TestClient::Link &link)
{
    TestClient *client = connectClient(link);
    if (!client)
        return nullptr;
    // Taken before sending, so that only a user list arriving after the /nick counts.
    const qsizetype mark = client->mark();
    client->send("/nick " + name);
    if (!client->waitFor(kUserList, mark))
        return nullptr;
    return client;
}

int ServerFixture::slotOf(const TestClient *client)
{
    const SlotTable &slots = core().slotTable();
    for (int i = 1; i <= slots.slotCount(); ++i) {
        // The two ends of one connection are matched: the server socket's peer address and port
        // are the client's local ones. Slots count from 1, which leaves 0 for "none".
        const QTcpSocket *socket = TcpTransport::socketOf(slots.at(i).socket);
        if (socket && socket->peerPort() == client->localPort() && socket->peerAddress() == client->localAddress())
            return i;
    }
    return 0;
}

bool ServerFixture::sendHandled(TestClient *client, const QByteArray &message)
{
    const int slot = slotOf(client);
    const qsizetype before = m_handled.size();
    client->send(message);
    const QString text = Cp1252::decode(message);
    return QTest::qWaitFor(
        [&] {
            // A message may be handed on in pieces, "hel" then "lo", so this slot's texts since
            // the send are joined before comparing. Other slots' texts are skipped; extra text
            // from this slot makes the wait fail.
            QString got;
            for (qsizetype i = before; i < m_handled.size(); ++i) {
                if (m_handled.at(i).first == slot)
                    got += m_handled.at(i).second;
            }
            return got == text;
        },
        10000);
}

QByteArray ServerFixture::settle(TestClient *client, qsizetype mark)
{
    if (!QTest::qWaitFor([this] { return core().isIdle(); }, 10000))
        return "<server never idle>";
    const int slot = slotOf(client);
    if (!slot)
        return "<client not connected>";
    // A marker of its own behind everything already queued for the client.
    const QByteArray marker = "\x01settle " + QByteArray::number(++m_settles) + '\x01';
    // Placed only once the core is idle, so replies to earlier messages are already ahead of it.
    // The rising number and closing \x01 keep marker 1 from matching an earlier one or marker 12.
    core().outboxes().placeEncoded(slot, marker);
    if (!client->waitFor(marker, mark))
        return "<marker not received>";
    QByteArray all = client->receivedSince(mark);
    all.truncate(all.indexOf(marker));
    // Markers of earlier settles are no part of what the server said.
    static const QRegularExpression earlier(QStringLiteral("\x01settle \\d+\x01"));
    // With a mark set before two settles, the client may hold "A", marker 1, "B", marker 2; the
    // cut above drops marker 2 and this removes marker 1, giving "AB".
    return Cp1252::encode(Cp1252::decode(all).remove(earlier));
}
