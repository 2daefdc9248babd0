#pragma once

#include "client/transfer/core/transfertiming.h"
#include "common/core/bgr.h"
#include "common/net/protocol.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class PaneSink;
class QTcpServer;
class QTcpSocket;

// What the send dialog hands to a new send window.
struct SendRequest
{
    QString nameOfFile;                       // file name without folder, announced to the receiver
    QString pathToFile;                       // full path of the file
    QString hostIP;                           // the other client (peer session) or the server (many-user session)
    quint16 hostPort = Transfer::ControlPort; // 0 takes the fallback port
    QString userName;                         // the sender's nickname, announced to the receiver
};

// Who may open the control channel.
enum class ControlAdmission {
    // A peer session: the receiver is the chat peer, so only a connection from
    // hostIP is taken; others are refused and listening goes on.
    ChatPeerOnly,
    // A many-user session: hostIP is the server, and the receiver's address is
    // not known beforehand, so the first connection is taken and its address
    // becomes hostIP. Listening goes on while the file is announced: when a
    // computer at another address connects meanwhile, the transfer is
    // cancelled and the pane names both.
    FirstComer,
};

// The sending side of one file transfer: listens for the receiver's control
// channel, announces size, nickname and name one pause apart, and on
// acceptance sends the file over the data channel that it opens to the
// receiver, one block at a time. Larger files go stop-and-wait: after each
// full 8192 bytes the next block is read only once the receiver has
// acknowledged that count.
//
// The window shows statusText(), percentText() and the progress values, calls
// cancel() for its button and closeme() when it is closed, and closes itself
// on closed(). closed() is emitted once, never from inside start().
class FileSender : public QObject
{
    Q_OBJECT

public:
    enum class State {
        NotStarted,
        Listening,         // waiting for the receiver's control connection
        WaitingToSendSize, // connected; the first pause runs
        AwaitingHelloSize,
        WaitingToSendUser,
        AwaitingHelloUser,
        WaitingToSendName,
        AwaitingDecision, // all announced; the receiver's user decides
        ConnectingData,
        Sending,
        AwaitingAck, // a full 8192 went out; waiting for its "Got "
        Flushing,    // every byte written; waiting for them to leave
        Closed,
    };
    Q_ENUM(State)

    FileSender(const SendRequest &request, ControlAdmission admission, PaneSink *pane, Bgr statusColour,
               const TransferTiming &timing = {}, QObject *parent = nullptr);
    ~FileSender() override;

    // Starts listening on the control port. When that fails, a pane line says
    // so and the window closes (on the next turn of the event loop).
    void start();
    // The Cancel button: tells a connected receiver, then closes.
    void cancel();
    // Closes without telling the receiver, who sees the channels drop.
    void closeme();

    // One message from the control channel. Every read of the channel comes
    // here as one message; public so that a test can hand it messages
    // directly, each whole and alone, in any state.
    void handleControlMessage(const QString &message);

    State state() const { return m_state; }
    bool isClosed() const { return m_state == State::Closed; }
    // "Sending " + name, and once the receiver has connected " to " and its
    // address: the window names where the file goes for as long as it is open.
    QString caption() const;
    QString statusText() const { return m_statusText; }   // compLabel
    QString percentText() const { return m_percentText; } // pctlabel
    qint64 progressValue() const { return m_sizeOfFileSent; }
    qint64 progressMaximum() const { return m_sizeOfFile; }

    qint64 sizeOfFile() const { return m_sizeOfFile; }
    qint64 sizeOfFileSent() const { return m_sizeOfFileSent; }
    QString nameOfFile() const { return m_request.nameOfFile; }
    // The receiver's address once it has connected (before, in a many-user
    // session, the server's).
    QString hostIP() const { return m_request.hostIP; }
    QString endresult() const { return m_endresult; }
    quint16 controlPort() const { return m_controlPort; }
    quint16 dataPort() const { return Transfer::dataPortFor(m_controlPort); }
    bool sendCanceled() const { return m_sendCanceled; }

Q_SIGNALS:
    void stateChanged(FileSender::State state);
    void captionChanged(const QString &caption);
    void statusTextChanged(const QString &text);
    void percentTextChanged(const QString &text);
    void progressChanged(qint64 value);
    void closed();

private:
    void setState(State state);
    void setStatusText(const QString &text);
    void showProgress();
    void paneLine(const QString &text);

    void onListenFailed();
    void onControlConnectionRequest();
    void takeControlChannel(QTcpSocket *socket);
    void onFurtherConnection(QTcpSocket *socket);
    static void turnAway(QTcpSocket *socket);
    void onControlData();
    void onControlLost();
    void onAnnouncementDue();
    void sendControl(const QString &message);

    void connectDataChannel();
    void onDataConnected();
    void onDataReadable();
    void SendFile();
    void onDataBytesWritten();
    void onDataFailed();
    void sendNextBlock();
    void beginFlush();
    void finishSendFile(bool ok);

    void armWatchdog(int limitMs, const QString &reason);
    void onWatchdog();
    void closingSteps();

    SendRequest m_request;
    ControlAdmission m_admission;
    PaneSink *m_pane;
    Bgr m_statusColour;
    TransferTiming m_timing;
    quint16 m_controlPort;

    State m_state = State::NotStarted;
    qint64 m_sizeOfFile = 0;
    qint64 m_sizeOfFileSent = 0;
    qint64 m_blockSize = Transfer::SmallBlock;
    QString m_endresult;
    bool m_sendCanceled = false;
    bool m_completed = false;
    QString m_statusText;
    QString m_percentText;

    QTcpServer *m_listener = nullptr;
    QTcpSocket *m_control = nullptr;
    QTcpSocket *m_data = nullptr;
    QFile m_file;
    QTimer m_announceTimer; // the pause before each announcement
    QTimer m_stepTimer;     // runs the next block once pending events have run
    QTimer m_watchdog;      // the limit of the current wait on the receiver
    QString m_watchdogReason;
};
