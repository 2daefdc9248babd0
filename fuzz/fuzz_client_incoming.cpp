// The client's incoming dispatcher under arbitrary reads of its chat
// connection, in a peer session and in a server session. Every input runs on
// a fresh session connected over loopback.
//
// The first record sets the session up: an 'r' in it switches automatic
// reconnection on, an 'q' switches the sound off. Every later record, command
// character included, is one read of the connection. A server session is one
// whose first read is a server message ("¶Stat¶*** Welcome ...").
//
// After every read: a read that begins with "¶" leaves the session in
// MultiMode unless it ends the session (kick, ban, banned address, server
// full), which closes the connection; without MultiMode no operator picture is
// shown; op and kick are never shown together; at most one of connect, listen
// and disconnect is shown.

#include "client/core/chatsession.h"
#include "client/core/incomingdispatcher.h"
#include "client/settings/clientsettings.h"
#include "common/core/silentplayer.h"
#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "fuzz/support/fuzzapp.h"
#include "fuzz/support/records.h"
#include "tests/support/discardingpane.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

using Picture = ChatSession::Picture;

// The other end of every session: a listener that stays for the whole run.
QTcpServer &peerListener()
{
    static QTcpServer *listener = [] {
        auto *server = new QTcpServer;
        if (!server->listen(QHostAddress::LocalHost, 0))
            FuzzApp::fail("no loopback port for the chat peer");
        return server;
    }();
    return *listener;
}

bool endsSession(const QString &message)
{
    for (const QString &tag : {Wire::KickTag, Wire::BannedTag, Wire::AddressBannedTag, Wire::ServerFullTag}) {
        if (message.startsWith(tag))
            return true;
    }
    return false;
}

class IncomingRig
{
public:
    explicit IncomingRig(const QByteArray &setup)
    {
        settings.RemoteAddress = QStringLiteral("127.0.0.1");
        settings.PortNumber = QString::number(peerListener().serverPort());
        settings.ConnectMode = ConnectModes::Client;
        settings.AutoReconnect = setup.contains('r') ? QStringLiteral("1") : QStringLiteral("0");
        settings.SoundOn = setup.contains('q') ? QStringLiteral("0") : QStringLiteral("1");
        session = std::make_unique<ChatSession>(settings, pane);
        dispatcher = std::make_unique<IncomingDispatcher>(*session, settings, pane, &player);
        QObject::connect(dispatcher.get(), &IncomingDispatcher::startReceiveRequested,
                         [this](const QString &, quint16 port) { FUZZ_CHECK(port == Transfer::ControlPort, current); });
    }

    ~IncomingRig()
    {
        dropPeers();
        dispatcher.reset();
        session->runExitSteps();
        session.reset();
        FuzzApp::drainEvents();
        while (QTcpSocket *stale = peerListener().nextPendingConnection()) {
            FuzzApp::closeAbruptly(stale);
            delete stale;
        }
    }

    // Connects the session, as the user or the automatic reconnection would.
    bool connect()
    {
        session->Connect();
        const bool up = FuzzApp::pumpUntil([this] {
            while (QTcpSocket *peer = peerListener().nextPendingConnection())
                peers.emplace_back(peer);
            return session->isConnected() && !peers.empty();
        });
        return up;
    }

    void read(const Record &record)
    {
        current = record.whole;
        // Reads arrive only on a connection: after a kick the user connects again.
        if (!session->isConnected())
            FUZZ_CHECK(connect(), "the session could not connect again over loopback");
        const QString message = Cp1252::decode(record.whole);
        dispatcher->dispatch(message);
        // The session closed its end (a kick, a ban): the peer answers with
        // a reset, so the session's side keeps no port in TIME-WAIT.
        if (!session->isConnected())
            dropPeers();

        if (!message.isEmpty() && message.front() == Wire::ServerMarker) {
            if (endsSession(message))
                FUZZ_CHECK(!session->MultiMode() && !session->isConnected(), current);
            else
                FUZZ_CHECK(session->MultiMode(), current);
        }
        const bool op = session->isShown(Picture::picop);
        const bool kick = session->isShown(Picture::pickick);
        const bool msg = session->isShown(Picture::picmsg);
        FUZZ_CHECK(!(op && kick), current);
        if (!session->MultiMode())
            FUZZ_CHECK(!op && !kick && !msg, current);
        const int shared = int(session->isShown(Picture::cmdconnect)) + int(session->isShown(Picture::listen))
                           + int(session->isShown(Picture::dc));
        FUZZ_CHECK(shared <= 1, current);
    }

private:
    void dropPeers()
    {
        for (const auto &peer : peers)
            FuzzApp::closeAbruptly(peer.get());
        peers.clear();
    }

    ClientSettings settings;
    DiscardingPane pane;
    SilentPlayer player;
    std::unique_ptr<ChatSession> session;
    std::unique_ptr<IncomingDispatcher> dispatcher;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    QByteArray current;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzApp::ensureApplication();
    QList<Record> records = Records::split(data, size);
    if (records.isEmpty())
        return 0;
    IncomingRig rig(records.takeFirst().whole);
    FUZZ_CHECK(rig.connect(), "the session did not connect over loopback");
    for (const Record &record : std::as_const(records))
        rig.read(record);
    return 0;
}
