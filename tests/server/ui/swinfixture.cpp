#include "tests/server/ui/swinfixture.h"

#include "server/core/servercore.h"
#include "server/core/tcptransport.h"

#include <QTcpSocket>

using ServerUi::FrmServer;

namespace {

const QByteArray kWelcome = "\xB6Stat\xB6*** Welcome To Parlino Dedicated Server!";
const QByteArray kUserList = "\xB6Stat\xB6*** Current Users : ";

} // namespace

SwinFixture::SwinFixture(const std::function<void(ServerSettings &)> &prepare)
{
    settings.ShowPortDialog = QStringLiteral("0");
    settings.UserLimit = QStringLiteral("40");
    // Every test client comes from 127.0.0.1.
    settings.preferences.connectionsPerAddress = ServerLimits::kMaxUserLimit;
    if (prepare)
        prepare(settings);
    m_window = std::make_unique<FrmServer>(settings, player);
    m_window->core().chatServer().overrideListenPort(0);
    m_window->core().chatServer().overrideListenAddress(QHostAddress::LocalHost);
}

SwinFixture::~SwinFixture()
{
    qDeleteAll(m_clients);
    m_window.reset();
}

ServerCore &SwinFixture::core()
{
    return m_window->core();
}

bool SwinFixture::start()
{
    m_window->startServer();
    return core().chatServer().isListening();
}

quint16 SwinFixture::port() const
{
    return m_window->core().chatServer().listeningPort();
}

TestClient *SwinFixture::connectClient()
{
    auto *client = new TestClient;
    m_clients.append(client);
    client->setClosesWhenTold(true);
    if (!client->connectTo(port()) || !client->waitFor(kWelcome))
        return nullptr;
    return client;
}

TestClient *SwinFixture::connectNamed(const QByteArray &name)
{
    TestClient *client = connectClient();
    if (!client)
        return nullptr;
    const qsizetype mark = client->mark();
    client->send("/nick " + name);
    return client->waitFor(kUserList, mark) ? client : nullptr;
}

int SwinFixture::slotOf(const TestClient *client)
{
    const SlotTable &slots = core().slotTable();
    for (int i = 1; i <= slots.slotCount(); ++i) {
        const QTcpSocket *socket = TcpTransport::socketOf(slots.at(i).socket);
        if (socket && socket->peerPort() == client->localPort())
            return i;
    }
    return 0;
}

void SwinFixture::makeSlots(int count)
{
    for (int i = 0; i < count; ++i)
        core().slotTable().createSlot();
}

void SwinFixture::listSlot(int slot, const QString &name, SlotStatus status)
{
    using C = ServerSettings::Colour;
    const C colour = status == SlotStatus::Op           ? C::Operator
                     : status == SlotStatus::Connecting ? C::ConnectingUser
                                                        : C::NormalUser;
    core().slotTable().setStatus(slot, status);
    listSlotInColour(slot, name, settings.colour(colour));
}

void SwinFixture::listSlotInColour(int slot, const QString &name, Bgr colour)
{
    SlotTable &slots = core().slotTable();
    slots.setName(slot, name);
    slots.setNameColour(slot, colour);
    slots.setShown(slot, true);
}

QAction *SwinFixture::action(const char *objectName)
{
    return m_window->findChild<QAction *>(QString::fromLatin1(objectName));
}
