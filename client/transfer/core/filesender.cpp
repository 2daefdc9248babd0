#include "client/transfer/core/filesender.h"

#include "client/transfer/core/statusline.h"
#include "client/transfer/core/transferchannel.h"
#include "client/transfer/core/transferlimits.h"
#include "client/transfer/core/transferprogress.h"
#include "client/transfer/core/transfertexts.h"
#include "common/net/cp1252.h"
#include "common/net/socketstate.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

FileSender::FileSender(const SendRequest &request, ControlAdmission admission, PaneSink *pane, Bgr statusColour,
                       const TransferTiming &timing, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_admission(admission)
    , m_pane(pane)
    , m_statusColour(statusColour)
    , m_timing(timing)
    , m_controlPort(request.hostPort == 0 ? Transfer::FallbackControlPort : request.hostPort)
    , m_statusText(TransferText::WaitingForAccept)
    , m_percentText(TransferProgress::NoProgress)
{
    m_sizeOfFile = QFileInfo(m_request.pathToFile).size();

    m_announceTimer.setSingleShot(true);
    connect(&m_announceTimer, &QTimer::timeout, this, &FileSender::onAnnouncementDue);
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &FileSender::sendNextBlock);
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, &FileSender::onWatchdog);
}

FileSender::~FileSender() = default;

QString FileSender::caption() const
{
    const QString sending = QStringLiteral("Sending ") + m_request.nameOfFile;
    return m_control ? sending + QStringLiteral(" to ") + m_request.hostIP : sending;
}

void FileSender::start()
{
    if (m_state != State::NotStarted)
        return;
    m_listener = new QTcpServer(this);
    connect(m_listener, &QTcpServer::newConnection, this, &FileSender::onControlConnectionRequest);
    if (!m_listener->listen(SocketState::ListenAddress, m_controlPort)) {
        QTimer::singleShot(0, this, &FileSender::onListenFailed);
        return;
    }
    setState(State::Listening);
    setStatusText(TransferText::WaitingOnReceiver);
    armWatchdog(m_timing.receiverConnectLimitMs, TransferText::noReceiver(m_request.nameOfFile));
}

void FileSender::onListenFailed()
{
    if (m_state != State::NotStarted)
        return;
    paneLine(TransferText::cannotListen(m_controlPort));
    closingSteps();
}

void FileSender::cancel()
{
    if (m_state == State::Closed)
        return;
    if (m_control && m_control->state() == QAbstractSocket::ConnectedState)
        sendControl(Transfer::SenderCancel);
    closingSteps();
}

void FileSender::closeme()
{
    closingSteps();
}

// ---- the control channel

void FileSender::onControlConnectionRequest()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        if (m_state == State::Listening
            && (m_admission == ControlAdmission::FirstComer
                || TransferChannel::isFrom(socket->peerAddress(), m_request.hostIP)))
            takeControlChannel(socket);
        else if (m_control && m_state != State::Closed)
            onFurtherConnection(socket);
        else
            turnAway(socket);
    }
}

void FileSender::takeControlChannel(QTcpSocket *socket)
{
    // Between two peers only the chat peer is taken, and no one else can
    // join. Through a server anyone may have connected first, so listening
    // goes on while the file is announced (see onFurtherConnection).
    if (m_admission == ControlAdmission::ChatPeerOnly)
        m_listener->close();
    socket->setParent(this);
    m_control = socket;
    if (m_admission == ControlAdmission::FirstComer)
        m_request.hostIP = SocketState::dottedAddress(socket->peerAddress());
    m_control->setReadBufferSize(TransferLimits::kControlReadLimit);
    TransferChannel::sendWithoutDelay(m_control);
    connect(m_control, &QTcpSocket::readyRead, this, &FileSender::onControlData);
    connect(m_control, &QTcpSocket::disconnected, this, &FileSender::onControlLost);
    connect(m_control, &QTcpSocket::errorOccurred, this, &FileSender::onControlLost);
    m_watchdog.stop();
    Q_EMIT captionChanged(caption());
    setStatusText(TransferText::waitingForAcceptFrom(m_request.hostIP));
    setState(State::WaitingToSendSize);
    m_announceTimer.start(m_timing.announcementDelayMs);
}

// Through a server the offer names the receiver, but whoever reaches the
// control port first is taken, and a computer that keeps trying would win
// that race. The real receiver connects as soon as the offer reaches it,
// well inside the three announcement pauses, so a second computer answering
// in that time means one of the two is not the one the file is meant for:
// nobody gets it, and the pane names both. The first one again (a second
// connection from its address) is only turned away.
void FileSender::onFurtherConnection(QTcpSocket *socket)
{
    const QString address = SocketState::dottedAddress(socket->peerAddress());
    if (address == m_request.hostIP) {
        turnAway(socket);
        return;
    }
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    TransferChannel::sendMessage(socket, Transfer::SenderCancel);
    TransferChannel::close(socket, this);
    paneLine(TransferText::severalReceivers(m_request.nameOfFile, {m_request.hostIP, address}));
    cancel();
}

void FileSender::turnAway(QTcpSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

void FileSender::onAnnouncementDue()
{
    switch (m_state) {
    case State::WaitingToSendSize:
        sendControl(Transfer::FileSize + QString::number(m_sizeOfFile));
        setState(State::AwaitingHelloSize);
        armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_request.hostIP));
        break;
    case State::WaitingToSendUser:
        sendControl(Transfer::UserName + m_request.userName);
        setState(State::AwaitingHelloUser);
        armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_request.hostIP));
        break;
    case State::WaitingToSendName:
        sendControl(Transfer::FileName + m_request.nameOfFile);
        // The announcement is over, and with it the time in which the real
        // receiver has connected: the control port is let go.
        m_listener->close();
        // From here the receiver's user decides, a person at the keyboard.
        setState(State::AwaitingDecision);
        armWatchdog(m_timing.decisionLimitMs, TransferText::noDecision(m_request.hostIP, m_request.nameOfFile));
        break;
    default: break;
    }
}

void FileSender::onControlData()
{
    if (m_state == State::Closed || !m_control)
        return;
    // One read is one message: the receiver writes each message alone.
    handleControlMessage(Cp1252::decode(m_control->readAll()));
}

void FileSender::handleControlMessage(const QString &message)
{
    if (m_state == State::Closed)
        return;
    if (message.startsWith(QStringLiteral("Got"))) {
        m_endresult = message;
        if (m_state == State::AwaitingAck && m_endresult == Transfer::GotPrefix + QString::number(m_sizeOfFileSent)) {
            setState(State::Sending);
            armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_request.hostIP));
            m_stepTimer.start();
        }
        return;
    }
    if (message == Transfer::Cancel) {
        m_sendCanceled = true;
        paneLine(TransferText::ReceiverCanceled);
        closingSteps();
        return;
    }
    // The other answers count only at the step that asked for them.
    if (message == Transfer::HelloSize && m_state == State::AwaitingHelloSize) {
        m_watchdog.stop();
        setState(State::WaitingToSendUser);
        m_announceTimer.start(m_timing.announcementDelayMs);
    } else if (message == Transfer::HelloUser && m_state == State::AwaitingHelloUser) {
        m_watchdog.stop();
        setState(State::WaitingToSendName);
        m_announceTimer.start(m_timing.announcementDelayMs);
    } else if (message == Transfer::Accept && m_state == State::AwaitingDecision) {
        connectDataChannel();
    }
}

void FileSender::onControlLost()
{
    if (!m_control || m_control->state() == QAbstractSocket::ConnectedState)
        return; // an error that left the channel up (a failed write) ends it below anyway
    closingSteps();
}

void FileSender::sendControl(const QString &message)
{
    TransferChannel::sendMessage(m_control, message);
}

// ---- the data channel and the send loop

void FileSender::connectDataChannel()
{
    setState(State::ConnectingData);
    armWatchdog(m_timing.dataConnectLimitMs, TransferText::noDataConnection(m_request.hostIP));
    m_data = new QTcpSocket(this);
    connect(m_data, &QTcpSocket::connected, this, &FileSender::onDataConnected);
    connect(m_data, &QTcpSocket::readyRead, this, &FileSender::onDataReadable);
    connect(m_data, &QTcpSocket::bytesWritten, this, &FileSender::onDataBytesWritten);
    connect(m_data, &QTcpSocket::disconnected, this, &FileSender::onDataFailed);
    connect(m_data, &QTcpSocket::errorOccurred, this, &FileSender::onDataFailed);
    // Unbuffered: a block goes to the kernel inside write() itself. A buffered
    // socket would hand it over on a later turn of the event loop and switch
    // its write notice on and off around it, which costs turns of the loop,
    // and stop-and-wait pays for every one of them once per block. Only what
    // the kernel cannot take at once waits in the socket, as before.
    m_data->connectToHost(m_request.hostIP, Transfer::dataPortFor(m_controlPort),
                          QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void FileSender::onDataConnected()
{
    if (m_state != State::ConnectingData)
        return;
    TransferChannel::sendWithoutDelay(m_data);
    SendFile();
}

// Starts sending the whole file over the data channel. The loop runs block by
// block from the event loop (sendNextBlock) and gives its result, true when
// the end of the file was reached, to finishSendFile.
void FileSender::SendFile()
{
    // The file is read through a handle of its own.
    m_file.setFileName(m_request.pathToFile);
    if (!m_file.open(QIODevice::ReadOnly)) {
        finishSendFile(false);
        return;
    }
    m_blockSize = m_sizeOfFile <= Transfer::SmallFileLimit ? Transfer::SmallBlock : Transfer::LargeBlock;
    setState(State::Sending);
    armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_request.hostIP));
    m_stepTimer.start();
}

// The receiver never writes on the data channel. What arrives anyway is
// dropped; and as the socket is unbuffered, its end shows only here: the read
// that meets it leaves the socket unconnected without a signal of its own.
void FileSender::onDataReadable()
{
    char sink[TransferLimits::kDataDrainChunk];
    m_data->read(sink, sizeof sink);
    if (m_data->state() != QAbstractSocket::ConnectedState)
        onDataFailed();
}

void FileSender::onDataBytesWritten()
{
    if (m_state == State::Sending) {
        armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_request.hostIP));
        m_stepTimer.start();
    } else if (m_state == State::Flushing && m_data->bytesToWrite() == 0) {
        finishSendFile(true);
    }
}

void FileSender::onDataFailed()
{
    switch (m_state) {
    case State::ConnectingData:
        paneLine(TransferText::noDataConnection(m_request.hostIP));
        finishSendFile(false);
        break;
    case State::Sending:
    case State::AwaitingAck:
    case State::Flushing: finishSendFile(false); break;
    default: break;
    }
}

// One step of the send loop. Each step runs from the event loop, so a Cancel
// or a "CANCEL_TRANSFER" that arrives between two blocks closes the window
// before the next block is read.
void FileSender::sendNextBlock()
{
    if (m_state != State::Sending || m_sendCanceled)
        return;
    if (m_sizeOfFileSent >= m_sizeOfFile) {
        beginFlush();
        return;
    }
    if (m_data->bytesToWrite() >= TransferLimits::kMaxUnsentBytes)
        return; // bytesWritten brings us back once the socket has room

    const qint64 length = qMin(m_blockSize, m_sizeOfFile - m_sizeOfFileSent);
    const QByteArray block = m_file.read(length);
    if (block.size() != length || m_data->write(block) != length) {
        finishSendFile(false);
        return;
    }
    m_sizeOfFileSent += length;
    showProgress();

    if (m_sizeOfFile > Transfer::SmallFileLimit && m_sizeOfFileSent % Transfer::LargeBlock == 0) {
        setState(State::AwaitingAck);
        armWatchdog(m_timing.stallLimitMs, TransferText::stalled(m_request.hostIP));
        return;
    }
    m_stepTimer.start();
}

// Every byte is written; the data channel closes once they have left.
void FileSender::beginFlush()
{
    m_file.close();
    setState(State::Flushing);
    if (m_data->bytesToWrite() == 0)
        finishSendFile(true);
}

void FileSender::finishSendFile(bool ok)
{
    m_file.close();
    if (ok) {
        // Close the data channel ourselves: the receiver takes its end as the
        // end of the file.
        m_data->disconnect(this);
        m_data->disconnectFromHost();
        m_completed = true;
        paneLine(TransferText::transferCompleteTo(m_request.nameOfFile, m_request.hostIP));
    }
    closingSteps();
}

// ---- waits, closing and state

void FileSender::armWatchdog(int limitMs, const QString &reason)
{
    m_watchdogReason = reason;
    m_watchdog.start(limitMs);
}

void FileSender::onWatchdog()
{
    if (m_state == State::Closed)
        return;
    paneLine(m_watchdogReason);
    cancel();
}

void FileSender::closingSteps()
{
    if (m_state == State::Closed)
        return;
    m_sendCanceled = true;
    setState(State::Closed);
    m_announceTimer.stop();
    m_stepTimer.stop();
    m_watchdog.stop();
    m_file.close();
    if (!m_completed)
        paneLine(TransferText::incomplete(m_request.nameOfFile));
    if (m_listener)
        m_listener->close();
    TransferChannel::close(m_control, this);
    TransferChannel::close(m_data, this);
    Q_EMIT closed();
}

void FileSender::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void FileSender::setStatusText(const QString &text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged(text);
}

void FileSender::showProgress()
{
    Q_EMIT progressChanged(m_sizeOfFileSent);
    setStatusText(TransferProgress::statusText(m_sizeOfFileSent, m_sizeOfFile, TransferProgress::SentVerb));
    const QString percent = TransferProgress::percentText(m_sizeOfFileSent, m_sizeOfFile);
    if (percent != m_percentText) {
        m_percentText = percent;
        Q_EMIT percentTextChanged(percent);
    }
}

void FileSender::paneLine(const QString &text)
{
    appendStatusLine(m_pane, m_statusColour, text);
}
