#include "client/transfer/core/filereceiver.h"

#include "client/transfer/core/statusline.h"
#include "client/transfer/core/transferchannel.h"
#include "client/transfer/core/transferlimits.h"
#include "client/transfer/core/transferprogress.h"
#include "client/transfer/core/transfertexts.h"
#include "common/io/paths.h"
#include "common/net/cp1252.h"
#include "common/net/socketstate.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

namespace {

// A size as the sender writes it: decimal digits only, no sign, no blanks,
// and small enough for a 64-bit count.
std::optional<qint64> parseFileSize(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    for (QChar c : value) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 size = value.toLongLong(&ok, 10);
    if (!ok || size < 0)
        return std::nullopt;
    return size;
}

// Anything at the path counts, hidden files, folders and links included, so
// an offered name can never replace something without the question.
bool somethingExistsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

FileReceiver::FileReceiver(const QString &hostIP, quint16 hostPort, const ReceiverOptions &options, PaneSink *pane,
                           Bgr statusColour, const TransferTiming &timing, QObject *parent)
    : QObject(parent)
    , m_hostIP(hostIP)
    , m_controlPort(hostPort == 0 ? Transfer::FallbackControlPort : hostPort)
    , m_options(options)
    , m_pane(pane)
    , m_statusColour(statusColour)
    , m_timing(timing)
    , m_caption(TransferText::ReceivingFile)
    , m_percentText(TransferProgress::NoProgress)
{
    m_savesInFallback =
        SaveRules::isProgramFolder(m_options.saveFolder, m_options.ownFiles) && !m_options.fallbackFolder.isEmpty();
    m_saveFolder = m_savesInFallback ? m_options.fallbackFolder : m_options.saveFolder;
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &FileReceiver::onWatchdog);
}

// A transfer torn down with its window never leaves a half file behind: the
// part file goes with m_saveFile.
FileReceiver::~FileReceiver() = default;

void FileReceiver::start()
{
    if (m_state != State::NotStarted)
        return;
    m_control = new QTcpSocket(this);
    connect(m_control, &QTcpSocket::connected, this, &FileReceiver::onControlConnected);
    connect(m_control, &QTcpSocket::readyRead, this, &FileReceiver::onControlData);
    connect(m_control, &QTcpSocket::errorOccurred, this, &FileReceiver::onControlError);
    setState(State::ConnectingControl);
    armWatchdog(m_timing.controlConnectLimitMs, TransferText::cannotReachSender(m_hostIP));
    // Connecting starts on the next turn of the event loop: a refusal on this
    // machine can be reported at once, and closed() must not fire inside start().
    //
    // Unbuffered: each "Got " goes to the kernel inside write() itself. A
    // buffered socket would hand it over on a later turn of the event loop
    // and switch its write notice on and off around it, which costs turns of
    // the loop, and the sender waits for every acknowledgement. Only what the
    // kernel cannot take at once waits in the socket.
    QTimer::singleShot(0, this, [this] {
        if (m_state == State::ConnectingControl)
            m_control->connectToHost(m_hostIP, m_controlPort, QIODevice::ReadWrite | QIODevice::Unbuffered);
    });
}

void FileReceiver::cancel()
{
    if (m_state == State::Closed)
        return;
    if (m_control && m_control->state() == QAbstractSocket::ConnectedState)
        sendControl(Transfer::Cancel);
    closingSteps();
}

void FileReceiver::closeme()
{
    closingSteps();
}

// ---- the control channel

void FileReceiver::onControlConnected()
{
    if (m_state != State::ConnectingControl)
        return;
    TransferChannel::sendWithoutDelay(m_control);
    setState(State::Announcing);
    // One limit for the whole announcement: messages that keep coming do not
    // keep the offer open.
    armWatchdog(m_timing.announcementLimitMs, TransferText::offerTooSlow(m_hostIP));
}

void FileReceiver::onControlError()
{
    // A lost control channel changes nothing by itself: the data channel, the
    // user or a time limit ends the window. Only a connection that never came
    // up ends it here.
    if (m_state == State::ConnectingControl && m_control->state() != QAbstractSocket::ConnectedState) {
        paneLine(TransferText::cannotReachSender(m_hostIP));
        closingSteps();
    }
}

void FileReceiver::onControlData()
{
    if (m_state == State::Closed)
        return;
    // One read is one message: the sender writes each message alone. The read
    // that meets the end of the channel gives nothing (and leaves the socket
    // unconnected, which changes nothing here).
    const QByteArray message = m_control->read(TransferLimits::kControlReadLimit);
    if (message.isEmpty())
        return;
    handleControlMessage(Cp1252::decode(message));
}

void FileReceiver::handleControlMessage(const QString &message)
{
    if (m_state == State::Closed)
        return;
    const QString keyword = message.left(Transfer::KeywordLength);
    const QString value = message.mid(Transfer::KeywordLength);

    if (keyword == Transfer::SenderCancel) {
        SenderCanceled();
        return;
    }
    // Announcements count only until the offer is decided: a late one must
    // not reopen the question or move the file.
    if (m_state != State::Announcing)
        return;
    if (keyword == Transfer::FileSize)
        takeFileSize(value);
    else if (keyword == Transfer::UserName)
        takeUserName(value);
    else if (keyword == Transfer::FileName)
        takeFileName(value);
}

void FileReceiver::SenderCanceled()
{
    paneLine(TransferText::SenderCanceled);
    closingSteps();
}

void FileReceiver::takeFileSize(const QString &value)
{
    const std::optional<qint64> size = parseFileSize(value);
    if (!size) {
        paneLine(TransferText::BadFileSize);
        cancel();
        return;
    }
    m_sizeOfFile = *size;
    Q_EMIT progressMaximumChanged(m_sizeOfFile);
    m_sizeAnnounced = true;
    AcceptIfReady();
    if (m_state == State::Closed)
        return;
    setStatusText(TransferText::ReceivedFileSize);
    sendControl(Transfer::HelloSize);
}

void FileReceiver::takeUserName(const QString &value)
{
    m_userName = value;
    m_userAnnounced = true;
    AcceptIfReady();
    if (m_state == State::Closed)
        return;
    setStatusText(TransferText::ReceivedUserName);
    sendControl(Transfer::HelloUser);
}

void FileReceiver::takeFileName(const QString &value)
{
    // Only the last component of the offered name is used, and only when it
    // may be a file in the save folder.
    const QString name = Paths::plainFileName(value);
    // A name that is refused only for what it names is still the name of the
    // offer, and the closing line says it.
    if (Paths::isUsableFileName(name)) {
        m_nameOfFile = name;
        m_nameAnnounced = true;
    }
    if (!mayBeSavedAs(name))
        return;
    setStatusText(TransferText::ReceivedFileName);
    setCaption(TransferText::ReceivingPrefix + m_nameOfFile);
    AcceptIfReady();
}

bool FileReceiver::mayBeSavedAs(const QString &name)
{
    switch (SaveRules::judge(m_saveFolder, name, m_options.ownFiles)) {
    case SaveRules::Verdict::Allowed: return true;
    case SaveRules::Verdict::Unusable: paneLine(TransferText::BadFileName); break;
    case SaveRules::Verdict::Hidden: paneLine(TransferText::hiddenName(name)); break;
    case SaveRules::Verdict::OwnFile: paneLine(TransferText::ownFile(name)); break;
    }
    cancel();
    return false;
}

void FileReceiver::sendControl(const QString &message)
{
    TransferChannel::sendMessage(m_control, message);
}

// ---- the decision

void FileReceiver::AcceptIfReady()
{
    if (!m_sizeAnnounced || !m_userAnnounced || !m_nameAnnounced)
        return;
    // The user takes as long as the user takes.
    m_watchdog.stop();
    if (!fitsInFreeSpace())
        return;
    if (m_options.autoAccept) {
        onAccepted();
        return;
    }
    setState(State::AwaitingAcceptAnswer);
    Q_EMIT acceptQuestion(m_nameOfFile);
}

// A file larger than the save folder's free space is refused before anyone
// is asked: it could only fill the disk and fail.
bool FileReceiver::fitsInFreeSpace()
{
    const QStorageInfo storage(m_saveFolder);
    if (!storage.isValid() || !storage.isReady())
        return true; // a folder that cannot be used fails when the file is made
    const qint64 available = storage.bytesAvailable();
    if (m_sizeOfFile <= available)
        return true;
    paneLine(TransferText::tooLarge(m_nameOfFile, m_sizeOfFile, m_saveFolder, available));
    cancel();
    return false;
}

void FileReceiver::answerAccept(bool accept)
{
    if (m_state != State::AwaitingAcceptAnswer)
        return;
    if (!accept) {
        cancel();
        return;
    }
    onAccepted();
}

void FileReceiver::onAccepted()
{
    m_savePath = Paths::withSeparator(m_saveFolder) + m_nameOfFile;
    if (!m_options.autoOverwrite && somethingExistsAt(m_savePath)) {
        setState(State::AwaitingNameAnswer);
        Q_EMIT existsQuestion(m_nameOfFile);
        return;
    }
    openSaveFileAndAccept();
}

void FileReceiver::answerExistingFile(const QString &name)
{
    if (m_state != State::AwaitingNameAnswer)
        return;
    const QString plain = Paths::plainFileName(name);
    if (!mayBeSavedAs(plain))
        return;
    m_nameOfFile = plain;
    m_savePath = Paths::withSeparator(m_saveFolder) + m_nameOfFile;
    setCaption(TransferText::ReceivingPrefix + m_nameOfFile);
    // The new name is not tested again: an existing file of that name is
    // replaced once the transfer completes.
    openSaveFileAndAccept();
}

void FileReceiver::keepExistingFile()
{
    if (m_state != State::AwaitingNameAnswer)
        return;
    paneLine(TransferText::keptExisting(m_nameOfFile));
    cancel();
}

void FileReceiver::openSaveFileAndAccept()
{
    // A folder of that name cannot be replaced by the file.
    const QFileInfo existing(m_savePath);
    if (existing.isDir() && !existing.isSymLink()) {
        cancel();
        return;
    }
    m_saveFile = std::make_unique<ReceivedFile>(m_saveFolder, m_nameOfFile);
    if (!m_saveFile->open()) {
        m_saveFile.reset();
        cancel();
        return;
    }
    if (!listenForData()) {
        paneLine(TransferText::cannotListen(dataPort()));
        cancel();
        return;
    }
    if (m_savesInFallback)
        paneLine(TransferText::notInProgramFolder(m_options.saveFolder, m_saveFolder));
    sendControl(Transfer::Accept);
    setState(State::AwaitingData);
    armWatchdog(m_timing.dataConnectLimitMs, TransferText::noDataConnection(m_hostIP));
}

// The data port opens only for an accepted file, and only until the sender
// has connected or the limit ran out: an offer that stalls earlier holds
// nothing that other offers need.
bool FileReceiver::listenForData()
{
    m_listener = new QTcpServer(this);
    connect(m_listener, &QTcpServer::newConnection, this, &FileReceiver::onDataConnectionRequest);
    return m_listener->listen(SocketState::ListenAddress, dataPort());
}

// ---- the data channel

void FileReceiver::onDataConnectionRequest()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        // Only the sender, and only once the file is open; anyone else is
        // turned away and the real sender can still come.
        if (m_state != State::AwaitingData || !TransferChannel::isFrom(socket->peerAddress(), m_hostIP)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_listener->close();
        socket->setParent(this);
        m_data = socket;
        m_data->setReadBufferSize(TransferLimits::kDataReadBuffer);
        connect(m_data, &QTcpSocket::readyRead, this, &FileReceiver::onDataArrival);
        connect(m_data, &QTcpSocket::disconnected, this, &FileReceiver::onDataClosed);
        connect(m_data, &QTcpSocket::errorOccurred, this, [this] {
            if (m_data->state() != QAbstractSocket::ConnectedState)
                onDataClosed();
        });
        setState(State::Receiving);
        armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_hostIP));
        if (m_data->bytesAvailable() > 0)
            onDataArrival();
    }
}

void FileReceiver::onDataArrival()
{
    if (m_state != State::Receiving)
        return;
    QByteArray chunk = m_data->readAll();
    if (chunk.isEmpty())
        return;
    armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_hostIP));

    // Never more than was announced reaches the file.
    const qint64 room = m_sizeOfFile - m_sizeOfFileSent;
    const bool tooMuch = chunk.size() > room;
    if (tooMuch)
        chunk.truncate(room);
    if (!chunk.isEmpty() && !m_saveFile->write(chunk)) {
        paneLine(TransferText::savingFailed(m_nameOfFile));
        cancel();
        return;
    }
    m_sizeOfFileSent += chunk.size();
    showProgress();
    if (tooMuch) {
        paneLine(TransferText::tooMuchData(m_nameOfFile));
        cancel();
        return;
    }
    if (m_sizeOfFile > Transfer::SmallFileLimit && m_sizeOfFileSent % Transfer::LargeBlock == 0)
        sendControl(Transfer::GotPrefix + QString::number(m_sizeOfFileSent));
}

// The sender closes the data channel after its last block.
void FileReceiver::onDataClosed()
{
    if (m_state != State::Receiving)
        return;
    if (m_data->bytesAvailable() > 0)
        onDataArrival();
    if (m_state != State::Receiving)
        return;
    if (m_sizeOfFileSent == m_sizeOfFile) {
        if (!m_saveFile->commit()) {
            m_saveFile.reset();
            paneLine(TransferText::savingFailed(m_nameOfFile));
            cancel();
            return;
        }
        m_completed = true;
    }
    closingSteps();
}

// ---- waits, closing and state

void FileReceiver::armWatchdog(int limitMs, const QString &reason)
{
    m_watchdogReason = reason;
    m_watchdog.start(limitMs);
}

void FileReceiver::onWatchdog()
{
    if (m_state == State::Closed)
        return;
    paneLine(m_watchdogReason);
    cancel();
}

void FileReceiver::closingSteps()
{
    if (m_state == State::Closed)
        return;
    setState(State::Closed);
    m_watchdog.stop();
    // An uncommitted part file is removed with it.
    m_saveFile.reset();
    if (m_completed)
        paneLine(TransferText::completedSuccessfully(m_nameOfFile));
    else if (m_nameAnnounced)
        paneLine(TransferText::incomplete(m_nameOfFile));
    else
        paneLine(TransferText::incompleteFrom(m_hostIP));
    if (m_listener)
        m_listener->close();
    TransferChannel::close(m_control, this);
    TransferChannel::close(m_data, this);
    Q_EMIT closed();
}

void FileReceiver::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void FileReceiver::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    Q_EMIT captionChanged(caption);
}

void FileReceiver::setStatusText(const QString &text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged(text);
}

void FileReceiver::showProgress()
{
    Q_EMIT progressChanged(m_sizeOfFileSent);
    setStatusText(TransferProgress::statusText(m_sizeOfFileSent, m_sizeOfFile, TransferProgress::ReceivedVerb));
    const QString percent = TransferProgress::percentText(m_sizeOfFileSent, m_sizeOfFile);
    if (percent != m_percentText) {
        m_percentText = percent;
        Q_EMIT percentTextChanged(percent);
    }
}

void FileReceiver::paneLine(const QString &text)
{
    appendStatusLine(m_pane, m_statusColour, text);
}
