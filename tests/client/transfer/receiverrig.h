#pragma once

// A receive window against a scripted sender on loopback.

#include "client/transfer/core/filereceiver.h"
#include "tests/support/loopbacklistener.h"
#include "tests/support/loopbackpeer.h"
#include "tests/support/recordingpane.h"
#include "tests/support/transfertestsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace ReceiverTestRig {

using namespace TransferTest;

constexpr Bgr kStatusColour = 0x654321;

struct ReceiverRig
{
    QTemporaryDir dir; // holds the save folder, to see that nothing lands beside it
    QString folder;
    quint16 port = 0;
    RecordingPane pane;
    LoopbackListener control; // the sender's control port
    LoopbackPeer data;        // the sender's data channel
    std::unique_ptr<FileReceiver> receiver;
    std::unique_ptr<QSignalSpy> closed;
    std::unique_ptr<QSignalSpy> acceptQuestion;
    std::unique_ptr<QSignalSpy> existsQuestion;

    explicit ReceiverRig(ReceiverOptions options = receiverOptions(true, false), TransferTiming timing = fastTiming())
    {
        folder = dir.filePath(QStringLiteral("save"));
        QDir().mkpath(folder);
        port = freePortPair();
        useOptions(std::move(options), timing);
    }

    // A new receive window, not started, with these options (the save
    // folder's place in them empty: the rig's own folder).
    void useOptions(ReceiverOptions options, TransferTiming timing = fastTiming())
    {
        if (options.saveFolder.isEmpty())
            options.saveFolder = folder;
        receiver =
            std::make_unique<FileReceiver>(QStringLiteral("127.0.0.1"), port, options, &pane, kStatusColour, timing);
        closed = std::make_unique<QSignalSpy>(receiver.get(), &FileReceiver::closed);
        acceptQuestion = std::make_unique<QSignalSpy>(receiver.get(), &FileReceiver::acceptQuestion);
        existsQuestion = std::make_unique<QSignalSpy>(receiver.get(), &FileReceiver::existsQuestion);
    }

    LoopbackPeer *sender() const { return control.first(); }

    bool start()
    {
        if (!control.listen(port))
            return false;
        receiver->start();
        return runUntil([&] { return sender() != nullptr; }, kWaitMs)
               && runUntil([&] { return receiver->state() == FileReceiver::State::Announcing; }, kWaitMs);
    }

    bool waitForMessage(const QString &message)
    {
        return runUntil([&] { return sender()->messages.contains(message); }, kWaitMs);
    }

    bool announce(qint64 size, const QString &name)
    {
        sender()->send(QStringLiteral("FILE_SIZE") + QString::number(size));
        if (!waitForMessage(QStringLiteral("HelloSize")))
            return false;
        sender()->send(QStringLiteral("USER_NAMEbob"));
        if (!waitForMessage(QStringLiteral("HelloUser")))
            return false;
        sender()->send(QStringLiteral("FILE_NAME") + name);
        return true;
    }

    // Writes one control message and returns once the receiver has read it
    // (before the data channel opens, its only socket is the control channel).
    bool deliver(const QString &message)
    {
        auto *theirs = receiver->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
        if (!theirs)
            return false;
        QSignalSpy read(theirs, &QTcpSocket::readyRead);
        sender()->send(message);
        return read.wait(kWaitMs);
    }

    bool connectData() { return data.connectTo(receiver->dataPort()); }

    // Sends like the real sender: blocks, and after each full 8192 bytes of a
    // larger file a wait for its acknowledgement. Stops after `upTo` bytes.
    bool sendContent(const QByteArray &content, qint64 upTo = -1)
    {
        const qint64 size = content.size();
        const qint64 block = size <= 8192 ? 512 : 8192;
        const qint64 end = upTo < 0 ? size : upTo;
        for (qint64 sent = 0; sent < end;) {
            const qint64 length = qMin(block, end - sent);
            data.sendBytes(content.mid(sent, length));
            sent += length;
            if (size > 8192 && sent % 8192 == 0 && !waitForMessage(QStringLiteral("Got %1").arg(sent)))
                return false;
        }
        return true;
    }

    QStringList savedFiles() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QStringList besideFolder() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

} // namespace ReceiverTestRig
