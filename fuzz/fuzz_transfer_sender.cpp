// The file sender under an arbitrary receiver: control messages in every
// state, between its own steps. The receiver's control connection and data
// channel are real loopback connections; the harness plays the receiver and
// hands each control message over whole.
//
// The first record sets the transfer up: 'L' sends a file of three
// acknowledged blocks and more, 'E' an empty file, otherwise a small one;
// 'F' takes the first connection that comes (a many-user session). Then, by
// the first character:
//   'c'   a control message from the receiver (the rest)
//   'p'   time passes: the sender runs until it waits for the receiver again
//   'l'   the receiver's control connection drops
//   'x'   the Cancel button; 'q' the window closes
//
// Invariants: never more sent than the file holds, and never more bytes on
// the data channel than were sent; a wait for an acknowledgement comes only
// after a whole number of 8192-byte blocks; closed() comes once.

#include "client/transfer/core/filesender.h"
#include "common/net/protocol.h"
#include "fuzz/support/fuzzapp.h"
#include "fuzz/support/records.h"
#include "fuzz/support/scriptrun.h"
#include "tests/support/discardingpane.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

namespace {

// Sizes: below the small-file limit, and past three acknowledged blocks.
constexpr qint64 kSmallFileBytes = 700;
constexpr qint64 kLargeFileBytes = 3 * Transfer::LargeBlock + 100;

struct Files
{
    QTemporaryDir folder;
    QString small;
    QString large;
    QString empty;

    Files()
    {
        small = write(QStringLiteral("small.bin"), kSmallFileBytes);
        large = write(QStringLiteral("large.bin"), kLargeFileBytes);
        empty = write(QStringLiteral("empty.bin"), 0);
    }

    QString write(const QString &name, qint64 size)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'z')) != size)
            FuzzApp::fail("cannot write the files to send");
        return path;
    }
};

Files &files()
{
    static Files *f = new Files;
    return *f;
}

// The receiver's side: its data listener lives for the whole run, on the
// port above the sender's control port, which is left free for each sender.
struct ReceiverPorts
{
    QTcpServer data;
    quint16 controlPort = 0;

    ReceiverPorts()
    {
        for (int attempt = 0; attempt < 50 && !controlPort; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::Any, 0) || probe.serverPort() == 65535)
                continue;
            const quint16 port = probe.serverPort();
            probe.close();
            if (data.listen(QHostAddress::LocalHost, port + 1))
                controlPort = port;
        }
        if (!controlPort)
            FuzzApp::fail("no free pair of loopback ports");
    }
};

ReceiverPorts &receiverPorts()
{
    static ReceiverPorts *ports = new ReceiverPorts;
    return *ports;
}

class SenderRig
{
public:
    explicit SenderRig(const QByteArray &setup)
    {
        SendRequest request;
        request.pathToFile = setup.contains('L') ? files().large : setup.contains('E') ? files().empty : files().small;
        request.nameOfFile = QStringLiteral("file.bin");
        request.hostIP = QStringLiteral("127.0.0.1");
        request.hostPort = receiverPorts().controlPort;
        request.userName = QStringLiteral("sender");
        TransferTiming timing;
        // The pauses between announcements run only when the script lets time pass.
        timing.announcementDelayMs = 0;
        const ControlAdmission admission =
            setup.contains('F') ? ControlAdmission::FirstComer : ControlAdmission::ChatPeerOnly;
        sender = std::make_unique<FileSender>(request, admission, &pane, Bgr(0), timing);
        QObject::connect(sender.get(), &FileSender::closed, [this] { ++closedCount; });
    }

    ~SenderRig()
    {
        FuzzApp::closeAbruptly(data.get());
        FuzzApp::closeAbruptly(control.get());
        sender.reset();
        control.reset();
        data.reset();
        FuzzApp::drainEvents();
        // A data connection the rig never took must not reach the next input.
        while (QTcpSocket *stale = receiverPorts().data.nextPendingConnection()) {
            FuzzApp::closeAbruptly(stale);
            delete stale;
        }
    }

    bool start()
    {
        sender->start();
        control = std::make_unique<QTcpSocket>();
        control->connectToHost(QHostAddress::LocalHost, receiverPorts().controlPort);
        return FuzzApp::pumpUntil([this] { return sender->state() != FileSender::State::Listening; });
    }

    void run(const Record &record)
    {
        current = record.whole;
        switch (record.command) {
        case 'c': sender->handleControlMessage(record.text); break;
        case 'p': letTimePass(); break;
        case 'l':
            FuzzApp::closeAbruptly(control.get());
            FuzzApp::pumpUntil([this] { return sender->isClosed(); });
            break;
        case 'x': sender->cancel(); break;
        case 'q': sender->closeme(); break;
        default: return;
        }
        check();
    }

    void finish()
    {
        current = "end of input";
        sender->closeme();
        check();
        FUZZ_CHECK(closedCount == 1, "closed() was not emitted exactly once");
    }

private:
    using State = FileSender::State;

    // The sender's own steps run until it waits for the receiver: an
    // answer, the decision, an acknowledgement, or the end.
    void letTimePass()
    {
        const bool waiting = FuzzApp::pumpUntil([this] {
            takeData();
            switch (sender->state()) {
            case State::AwaitingHelloSize:
            case State::AwaitingHelloUser:
            case State::AwaitingDecision:
            case State::AwaitingAck:
            case State::Closed: return true;
            default: return false;
            }
        });
        FUZZ_CHECK(waiting, "the sender never came to wait for the receiver: " + current);
    }

    // Reads the data channel, as the receiver would.
    void takeData()
    {
        if (!data) {
            if (QTcpSocket *socket = receiverPorts().data.nextPendingConnection())
                data.reset(socket);
        }
        if (data)
            dataReceived += data->readAll().size();
    }

    void check()
    {
        takeData();
        FUZZ_CHECK(sender->sizeOfFileSent() <= sender->sizeOfFile(), current);
        FUZZ_CHECK(dataReceived <= sender->sizeOfFileSent(), current);
        if (sender->state() == State::AwaitingAck)
            FUZZ_CHECK(sender->sizeOfFileSent() > 0 && sender->sizeOfFileSent() % Transfer::LargeBlock == 0, current);
        FUZZ_CHECK(closedCount == (sender->isClosed() ? 1 : 0), current);
    }

    DiscardingPane pane;
    std::unique_ptr<FileSender> sender;
    std::unique_ptr<QTcpSocket> control;
    std::unique_ptr<QTcpSocket> data;
    qint64 dataReceived = 0;
    int closedCount = 0;
    QByteArray current;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return runScript<SenderRig>(data, size, "the receiver's control channel did not connect over loopback");
}
