#pragma once

#include "client/transfer/core/receivedfile.h"
#include "client/transfer/core/receiveroptions.h"
#include "client/transfer/core/transfertiming.h"
#include "common/core/bgr.h"
#include "common/net/protocol.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class PaneSink;
class QTcpServer;
class QTcpSocket;

// The receiving side of one file transfer: connects the control channel to
// the sender, learns size, nickname and name, has the offer decided (by the
// options or by the window's user), and only then listens for the data
// channel and stores the file in the save folder.
//
// What the sender offers is checked before anyone is asked: a name must be a
// plain file name that is neither hidden nor one of the client's own files
// (SaveRules), and the size must fit in the free space of the save folder.
// The program's own folder is never the save folder: files meant for it go
// to the fallback folder of the options instead, and the pane says so.
//
// The file is written under a part name of its own in the save folder and
// takes its final name only once every announced byte has arrived and the
// sender has closed the data channel (ReceivedFile), so a transfer that ends
// early leaves nothing under the final name, an existing file is replaced
// only by a complete one, and a link in the folder is never written through.
//
// The window shows caption(), statusText(), percentText() and the progress
// values, answers acceptQuestion() with answerAccept() and existsQuestion()
// with answerExistingFile() or keepExistingFile(), calls cancel() for its
// button and closeme() when it is closed, and closes itself on closed().
// Answers that arrive after the window closed, or that nobody asked for, are
// dropped. closed() is emitted once, never from inside start().
class FileReceiver : public QObject
{
    Q_OBJECT

public:
    enum class State {
        NotStarted,
        ConnectingControl,
        Announcing,           // size, nickname and name arriving
        AwaitingAcceptAnswer, // the user decides whether to take the file
        AwaitingNameAnswer,   // the user renames or overwrites an existing file
        AwaitingData,         // accepted and listening; waiting for the data connection
        Receiving,
        Closed,
    };
    Q_ENUM(State)

    FileReceiver(const QString &hostIP, quint16 hostPort, const ReceiverOptions &options, PaneSink *pane,
                 Bgr statusColour, const TransferTiming &timing = {}, QObject *parent = nullptr);
    ~FileReceiver() override;

    // Connects the control channel. The data port is listened on only once
    // the file is accepted; when it cannot be taken then, a pane line says
    // so and the transfer is cancelled.
    void start();
    // The Cancel button, also used on a refusal or failure: tells a
    // connected sender, then closes.
    void cancel();
    // Closes without telling the sender, who sees the channels drop.
    void closeme();

    // One message from the control channel. Every read of the channel comes
    // here as one message; public so that a test can hand it messages
    // directly, each whole and alone, in any state.
    void handleControlMessage(const QString &message);

    // The user's answer to acceptQuestion().
    void answerAccept(bool accept);
    // The user's answers to existsQuestion(): the name to save under (the
    // offered name itself means overwrite), or keeping the existing file,
    // which cancels the transfer.
    void answerExistingFile(const QString &name);
    void keepExistingFile();

    State state() const { return m_state; }
    bool isClosed() const { return m_state == State::Closed; }
    QString caption() const { return m_caption; }
    QString statusText() const { return m_statusText; }   // compLabel
    QString percentText() const { return m_percentText; } // pctlabel
    qint64 progressValue() const { return m_sizeOfFileSent; }
    qint64 progressMaximum() const { return m_sizeOfFile; }

    qint64 sizeOfFile() const { return m_sizeOfFile; }
    qint64 sizeOfFileSent() const { return m_sizeOfFileSent; }
    QString nameOfFile() const { return m_nameOfFile; }
    QString userName() const { return m_userName; }
    QString hostIP() const { return m_hostIP; }
    QString savePath() const { return m_savePath; }
    // The folder the file goes to: the options' save folder, or their
    // fallback folder instead of the program's own folder.
    QString saveFolder() const { return m_saveFolder; }
    quint16 controlPort() const { return m_controlPort; }
    quint16 dataPort() const { return Transfer::dataPortFor(m_controlPort); }

Q_SIGNALS:
    void stateChanged(FileReceiver::State state);
    void captionChanged(const QString &caption);
    void statusTextChanged(const QString &text);
    void percentTextChanged(const QString &text);
    void progressChanged(qint64 value);
    void progressMaximumChanged(qint64 maximum);
    // "Do You Want To Receive This File?" for this name.
    void acceptQuestion(const QString &nameOfFile);
    // "The File Being Received Already Exists!" for this name.
    void existsQuestion(const QString &nameOfFile);
    void closed();

private:
    void setState(State state);
    void setCaption(const QString &caption);
    void setStatusText(const QString &text);
    void showProgress();
    void paneLine(const QString &text);

    void onControlConnected();
    void onControlError();
    void onControlData();
    void sendControl(const QString &message);
    void takeFileSize(const QString &value);
    void takeUserName(const QString &value);
    void takeFileName(const QString &value);
    // False, with the reason in the pane and the transfer cancelled, when the
    // name may not be saved in the save folder.
    bool mayBeSavedAs(const QString &name);
    void SenderCanceled();

    void AcceptIfReady();
    bool fitsInFreeSpace();
    void onAccepted();
    void openSaveFileAndAccept();
    bool listenForData();

    void onDataConnectionRequest();
    void onDataArrival();
    void onDataClosed();

    void armWatchdog(int limitMs, const QString &reason);
    void onWatchdog();
    void closingSteps();

    QString m_hostIP;
    quint16 m_controlPort;
    ReceiverOptions m_options;
    PaneSink *m_pane;
    Bgr m_statusColour;
    TransferTiming m_timing;

    QString m_saveFolder;
    bool m_savesInFallback = false;

    State m_state = State::NotStarted;
    bool m_sizeAnnounced = false;
    bool m_userAnnounced = false;
    bool m_nameAnnounced = false;
    bool m_completed = false;
    qint64 m_sizeOfFile = 0;
    qint64 m_sizeOfFileSent = 0;
    QString m_nameOfFile;
    QString m_userName;
    QString m_savePath;
    QString m_caption;
    QString m_statusText;
    QString m_percentText;

    QTcpSocket *m_control = nullptr;
    QTcpServer *m_listener = nullptr;
    QTcpSocket *m_data = nullptr;
    std::unique_ptr<ReceivedFile> m_saveFile;
    QTimer m_watchdog; // the limit of the current wait on the sender
    QString m_watchdogReason;
};
