// The file receiver under an arbitrary sender: control messages in every
// state, the user's answers, and data on the data channel. The receiver's
// control channel really connects over loopback; the harness plays the
// sender and hands each control message over whole.
//
// The first record sets the options: 'A' accepts offers without asking, 'O'
// overwrites without asking. Then, by the first character:
//   'c'   a control message from the sender (the rest)
//   'a'   the user accepts the offer; 'r' refuses it
//   'e'   the user answers the existing-file question with the rest as name
//   'd'   the sender's data channel carries the rest
//   'f'   the sender closes the data channel (the end of the file)
//   'x'   the Cancel button; 'q' the window closes
//
// Invariants: nothing is ever created outside the save folder, and nothing
// in it but files directly inside; the save path is always inside it; no
// more is received than was announced; once the window has closed the folder
// holds no half file: only what was there before, and at most the received
// file, complete.

#include "client/transfer/core/filereceiver.h"
#include "fuzz/support/fuzzapp.h"
#include "fuzz/support/records.h"
#include "fuzz/support/scriptrun.h"
#include "tests/support/discardingpane.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kExistingName = QStringLiteral("existing.txt");
const QByteArray kExistingContents = "kept unless replaced by a whole file\n";
const QString kSubFolderName = QStringLiteral("sub");

// A scratch tree for the whole run: root/save is the save folder, holding
// existing.txt and an empty folder sub, so a name that climbs out of the save
// folder by one or two levels lands where the checks see it.
struct Scratch
{
    QTemporaryDir root;
    QString save;

    Scratch()
    {
        if (!root.isValid())
            FuzzApp::fail("no scratch folder");
        save = QDir(root.path()).canonicalPath() + QStringLiteral("/save");
    }

    // The save folder as every input finds it.
    void reset() const
    {
        QDir(save).removeRecursively();
        QDir().mkpath(save + u'/' + kSubFolderName);
        QFile existing(save + u'/' + kExistingName);
        if (!existing.open(QIODevice::WriteOnly) || existing.write(kExistingContents) != kExistingContents.size())
            FuzzApp::fail("cannot lay out the save folder");
    }
};

Scratch &scratch()
{
    static Scratch *s = new Scratch;
    return *s;
}

// The sender's side: its control listener lives for the whole run, and the
// data port above it is free for each receiver to listen on.
struct SenderPorts
{
    QTcpServer control;
    quint16 port = 0;

    SenderPorts()
    {
        for (int attempt = 0; attempt < 50 && !port; ++attempt) {
            if (!control.listen(QHostAddress::LocalHost, 0))
                continue;
            QTcpServer data;
            if (control.serverPort() < 65535 && data.listen(QHostAddress::Any, control.serverPort() + 1))
                port = control.serverPort();
            else
                control.close();
        }
        if (!port)
            FuzzApp::fail("no free pair of loopback ports");
    }
};

SenderPorts &senderPorts()
{
    static SenderPorts *ports = new SenderPorts;
    return *ports;
}

class ReceiverRig
{
public:
    explicit ReceiverRig(const QByteArray &setup)
    {
        // Every input finds the save folder as the first one did.
        scratch().reset();
        ReceiverOptions options;
        options.autoAccept = setup.contains('A');
        options.autoOverwrite = setup.contains('O');
        options.saveFolder = scratch().save;
        // Every wait is long: a limit that ran out inside an input would make
        // the run depend on the machine's speed.
        receiver =
            std::make_unique<FileReceiver>(QStringLiteral("127.0.0.1"), senderPorts().port, options, &pane, Bgr(0));
        QObject::connect(receiver.get(), &FileReceiver::closed, [this] { ++closedCount; });
    }

    ~ReceiverRig()
    {
        FuzzApp::closeAbruptly(data.get());
        FuzzApp::closeAbruptly(control.get());
        receiver.reset();
        data.reset();
        control.reset();
        FuzzApp::drainEvents();
    }

    bool start()
    {
        receiver->start();
        return FuzzApp::pumpUntil([this] {
            if (QTcpSocket *socket = senderPorts().control.nextPendingConnection())
                control.reset(socket);
            return receiver->state() != FileReceiver::State::ConnectingControl && control;
        });
    }

    void run(const Record &record)
    {
        current = record.whole;
        switch (record.command) {
        case 'c': receiver->handleControlMessage(record.text); break;
        case 'a': receiver->answerAccept(true); break;
        case 'r': receiver->answerAccept(false); break;
        case 'e': receiver->answerExistingFile(record.text); break;
        case 'd': sendData(record.bytes); break;
        case 'f': endData(); break;
        case 'x': receiver->cancel(); break;
        case 'q': receiver->closeme(); break;
        default: return;
        }
        check();
    }

    void finish()
    {
        current = "end of input";
        receiver->closeme();
        check();
        FUZZ_CHECK(closedCount == 1, "closed() was not emitted exactly once");
        checkNoHalfFile();
    }

private:
    using State = FileReceiver::State;

    bool isOpenForData() const
    {
        return receiver->state() == State::AwaitingData || receiver->state() == State::Receiving;
    }

    void sendData(const QByteArray &bytes)
    {
        if (!data) {
            data = std::make_unique<QTcpSocket>();
            data->connectToHost(QHostAddress::LocalHost, receiver->dataPort());
            // Taken, or turned away (or refused) when nobody waits for it.
            FUZZ_CHECK(FuzzApp::pumpUntil([this] {
                           return receiver->state() == State::Receiving || receiver->state() == State::Closed
                                  || data->state() == QAbstractSocket::UnconnectedState;
                       }),
                       "the data connection was neither taken nor refused: " + current);
            if (data->state() == QAbstractSocket::UnconnectedState) {
                data.reset();
                return;
            }
        }
        if (bytes.isEmpty() || receiver->state() != State::Receiving)
            return;
        const qint64 before = receiver->sizeOfFileSent();
        const qint64 expected = qMin(before + bytes.size(), receiver->sizeOfFile());
        data->write(bytes);
        // All of it lands, or the receiver stops (too much data).
        FUZZ_CHECK(FuzzApp::pumpUntil(
                       [&] { return receiver->sizeOfFileSent() == expected || receiver->state() != State::Receiving; }),
                   "sent data never arrived: " + current);
    }

    void endData()
    {
        if (!data)
            return;
        data->disconnectFromHost();
        const bool wasReceiving = receiver->state() == State::Receiving;
        FUZZ_CHECK(FuzzApp::pumpUntil([&] { return !wasReceiving || receiver->state() == State::Closed; }),
                   "the end of the data channel did not close the window: " + current);
        data.reset();
    }

    void check() const
    {
        FUZZ_CHECK(receiver->sizeOfFileSent() <= receiver->sizeOfFile(), current);
        const QString savePath = receiver->savePath();
        if (!savePath.isEmpty())
            FUZZ_CHECK(QFileInfo(savePath).absolutePath() == scratch().save
                           && QFileInfo(savePath).fileName() == receiver->nameOfFile(),
                       "save path outside the save folder: " + savePath.toUtf8() + " after " + current);
        checkTree();
    }

    // Nothing beside the save folder; inside it only files, and the empty
    // folder laid out beforehand.
    void checkTree() const
    {
        const QDir root(QFileInfo(scratch().save).absolutePath());
        const QStringList top = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        FUZZ_CHECK(top == QStringList{QStringLiteral("save")},
                   "something was created beside the save folder: " + top.join(u',').toUtf8() + " after " + current);
        FUZZ_CHECK(QDir(scratch().save + u'/' + kSubFolderName)
                       .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                   "something was created below the save folder after " + current);
        QDirIterator it(scratch().save, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.fileName() == kSubFolderName)
                continue;
            FUZZ_CHECK(info.isFile() && !info.isSymLink(),
                       "not a plain file in the save folder: " + info.fileName().toUtf8() + " after " + current);
        }
    }

    // After the window closed: the save folder holds what it held, and at
    // most the offered file, whole.
    void checkNoHalfFile() const
    {
        QDirIterator it(scratch().save, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const bool received = info.fileName() == receiver->nameOfFile() && !receiver->nameOfFile().isEmpty()
                                  && info.size() == receiver->sizeOfFile()
                                  && receiver->sizeOfFileSent() == receiver->sizeOfFile();
            if (received)
                continue;
            QFile file(info.filePath());
            const bool untouched = info.fileName() == kExistingName && file.open(QIODevice::ReadOnly)
                                   && file.readAll() == kExistingContents;
            FUZZ_CHECK(untouched, "a half or stray file was left: " + info.fileName().toUtf8());
        }
    }

    DiscardingPane pane;
    std::unique_ptr<FileReceiver> receiver;
    std::unique_ptr<QTcpSocket> control;
    std::unique_ptr<QTcpSocket> data;
    int closedCount = 0;
    QByteArray current;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return runScript<ReceiverRig>(data, size, "the control channel did not connect over loopback");
}
