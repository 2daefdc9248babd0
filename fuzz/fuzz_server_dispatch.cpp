// The server's dispatcher under arbitrary messages from several clients and
// arbitrary operator actions. Every input runs on a fresh server core with
// real loopback connections in its slots.
//
// Records (see records.h), by their first character:
//   '1' .. '3'        the client in that slot sends the rest as one message
//   'o'               the operator's input line sends the rest
//   's'               the operator selects the slot of the following digit
//   'k' 'b' 'p' 'd'   Kick / Ban / Op / Deop Selected User
//   'w'               Beep Users, the rest being the target
//   'm'               Send A Message: recipient up to the first blank, then the contents
//   'x'               the client in the slot of the following digit closes its connection
//   'n'               a new client connects
// Other records are skipped.
//
// After every record, once kicks and bans have ended: the slot table is
// consistent (free slots empty, unnamed ones "Connecting", names at most 8
// characters and unique in any case, statuses valid, one selection at most),
// and every message handed to a client, sent or still queued, begins with a
// server tag or is the wake-up call.

#include "common/core/silentplayer.h"
#include "common/net/cp1252.h"
#include "common/net/protocol.h"
#include "fuzz/support/fuzzapp.h"
#include "fuzz/support/records.h"
#include "server/core/servercore.h"
#include "server/core/tcptransport.h"
#include "server/settings/serversettings.h"
#include "tests/support/discardingpane.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace {

// Clients connected at the start of every input; also the user limit, so a
// further connection finds the server full unless someone has left.
constexpr int kClients = 3;

// The operator password the seeds use.
const QString kPassword = QStringLiteral("pw");

// One listening port for the whole run. Connections the server itself ends
// (kicks, bans) leave a TIME-WAIT on its side; on one port they do not eat
// into the ports the rest of the machine connects from.
quint16 serverPort()
{
    static const quint16 port = [] {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            FuzzApp::fail("no free loopback port for the server");
        return probe.serverPort();
    }();
    return port;
}

// What a server may hand to a client: a tagged message, or the wake-up alone.
bool isServerMessage(const QByteArray &bytes)
{
    static const QList<QString> tags{
        Wire::StatTag,          Wire::TextTag,       Wire::OwnTextTag,   Wire::PrivateMsgTag,
        Wire::OpGrantedTag,     Wire::OpLostTag,     Wire::KickTag,      Wire::BannedTag,
        Wire::AddressBannedTag, Wire::ServerFullTag, Wire::FileOfferTag, Wire::NoSuchFileUserTag,
    };
    const QString message = Cp1252::decode(bytes);
    if (message == Wire::WakeUp)
        return true;
    for (const QString &tag : tags) {
        if (message.startsWith(tag))
            return true;
    }
    return false;
}

class ServerRig
{
public:
    ServerRig()
    {
        settings.OperatorsEnabled = QStringLiteral("1");
        settings.OperatorPassword = kPassword;
        settings.UserLimit = QString::number(kClients);
        settings.SoundOn = QStringLiteral("1");
        ServerLimits limits;
        // A kicked client is closed by the server at the next turn of the
        // event loop, so an input never waits for a kick.
        limits.kickWaitMs = 0;
        limits.turnAwayWaitMs = 0;
        core = std::make_unique<ServerCore>(settings, pane, player, limits);
        core->chatServer().overrideListenAddress(QHostAddress::LocalHost);
        core->chatServer().overrideListenPort(serverPort());
        QObject::connect(&core->outboxes(), &Outboxes::messageSent, [this](int, const QByteArray &message) {
            FUZZ_CHECK(isServerMessage(message), current + " -> " + message);
        });
    }

    ~ServerRig()
    {
        // The clients reset their connections first, so no side keeps a
        // port waiting.
        for (const auto &client : clients)
            FuzzApp::closeAbruptly(client.get());
        core->chatServer().shutDownQuietly();
        clients.clear();
        core.reset();
        FuzzApp::drainEvents();
    }

    bool start()
    {
        if (!core->chatServer().start())
            return false;
        for (int i = 0; i < kClients; ++i) {
            if (!connectClient())
                return false;
        }
        return FuzzApp::pumpUntil([this] { return usedSlots() == kClients; });
    }

    void run(const Record &record)
    {
        current = record.whole;
        const int digit = Records::leadingDigit(record);
        switch (record.command) {
        case '1':
        case '2':
        case '3': {
            const int slot = record.command - '0';
            // Only a connection in use reads anything.
            if (slot <= core->slotTable().slotCount() && core->slotTable().at(slot).socket)
                core->dispatcher().ProcessClientData(record.text, slot);
            break;
        }
        case 'o': core->controls().sendOperatorLine(record.text); break;
        case 's': core->panel().selectSlot(digit); break;
        case 'k': core->controls().kickSelected(); break;
        case 'b': core->controls().banSelected(); break;
        case 'p': core->controls().opSelected(); break;
        case 'd': core->controls().deopSelected(); break;
        case 'w':
            if (core->controls().checkUsersToBeep())
                core->controls().sendWakey(record.text);
            break;
        case 'm': {
            const qsizetype blank = record.text.indexOf(u' ');
            core->controls().sendPrivateMessage(record.text.left(blank),
                                                blank < 0 ? QString() : record.text.mid(blank + 1));
            break;
        }
        case 'x': closeClientOf(digit); break;
        case 'n': newClient(); break;
        default: return;
        }
        FUZZ_CHECK(FuzzApp::pumpUntil([this] { return core->dispatcher().suspendedCount() == 0; }),
                   "a kick or ban never ended: " + current);
        checkSlots();
        checkQueues();
    }

private:
    int usedSlots() const
    {
        int used = 0;
        for (int i = 1; i <= core->slotTable().slotCount(); ++i)
            used += core->slotTable().at(i).socket ? 1 : 0;
        return used;
    }

    QTcpSocket *connectClient()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, core->chatServer().listeningPort());
        QTcpSocket *raw = socket.get();
        clients.push_back(std::move(socket));
        if (!FuzzApp::pumpUntil([raw] { return raw->state() == QAbstractSocket::ConnectedState; }))
            return nullptr;
        return raw;
    }

    // The server's side of a client's connection, matched by port.
    QTcpSocket *clientInSlot(int slot) const
    {
        const SlotTable &slots = core->slotTable();
        if (!slots.isClientSlot(slot) || !slots.at(slot).socket)
            return nullptr;
        const quint16 port = TcpTransport::socketOf(slots.at(slot).socket)->peerPort();
        for (const auto &client : clients) {
            if (client->localPort() == port && client->state() == QAbstractSocket::ConnectedState)
                return client.get();
        }
        return nullptr;
    }

    void closeClientOf(int slot)
    {
        QTcpSocket *client = clientInSlot(slot);
        if (!client)
            return;
        FuzzApp::closeAbruptly(client);
        FUZZ_CHECK(FuzzApp::pumpUntil([this, slot] { return !core->slotTable().at(slot).socket; }),
                   "a closed connection kept its slot: " + current);
    }

    void newClient()
    {
        const int before = usedSlots();
        QTcpSocket *client = connectClient();
        FUZZ_CHECK(client, "a new client could not connect: " + current);
        // Admitted into a free slot, or turned away with its one message.
        FUZZ_CHECK(FuzzApp::pumpUntil([&] { return usedSlots() > before || client->bytesAvailable() > 0; }),
                   "a new client was neither admitted nor turned away: " + current);
        if (usedSlots() == before)
            FuzzApp::closeAbruptly(client);
    }

    void checkSlots() const
    {
        const SlotTable &slots = core->slotTable();
        FUZZ_CHECK(slots.slotCount() <= kClients, current);
        const int selected = core->panel().selectedSlot();
        FUZZ_CHECK(selected == -1 || (selected >= 0 && selected <= slots.slotCount()), current);
        QStringList named;
        for (int i = 1; i <= slots.slotCount(); ++i) {
            const ClientSlot &s = slots.at(i);
            const auto status = int(s.status);
            FUZZ_CHECK(status >= int(SlotStatus::Connecting) && status <= int(SlotStatus::Op), current);
            if (!s.socket) {
                FUZZ_CHECK(s.name == Wire::FreeSlotName && s.status == SlotStatus::NonOp && !s.shown,
                           "free slot " + QByteArray::number(i) + " not cleared: " + current);
                FUZZ_CHECK(s.outbox.isEmpty(), current);
                continue;
            }
            FUZZ_CHECK(s.shown, current);
            if (s.status == SlotStatus::Connecting) {
                FUZZ_CHECK(s.name == Wire::ConnectingName, current);
                continue;
            }
            FUZZ_CHECK(s.name.size() <= Wire::MaxNameLength,
                       "name too long in slot " + QByteArray::number(i) + ": " + current);
            for (const QString &other : std::as_const(named))
                FUZZ_CHECK(other.compare(s.name, Qt::CaseInsensitive) != 0,
                           "two users share a name: " + Cp1252::encode(s.name) + " after " + current);
            named.append(s.name);
        }
    }

    // Queued messages are checked and dropped: the tick would send them ten
    // milliseconds apart, which only slows the fuzzer down.
    void checkQueues()
    {
        SlotTable &slots = core->slotTable();
        for (int i = 1; i <= slots.slotCount(); ++i) {
            for (const QByteArray &message : std::as_const(slots.at(i).outbox))
                FUZZ_CHECK(isServerMessage(message), current + " -> " + message);
            core->outboxes().clear(i);
        }
    }

public:
    ServerSettings settings;
    DiscardingPane pane;
    SilentPlayer player;
    std::unique_ptr<ServerCore> core;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    QByteArray current;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzApp::ensureApplication();
    const QList<Record> records = Records::split(data, size);
    ServerRig rig;
    FUZZ_CHECK(rig.start(), "the server and its clients did not start on loopback");
    for (const Record &record : records)
        rig.run(record);
    return 0;
}
