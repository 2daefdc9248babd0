#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <memory>

class ChatPingPong;
class ChatUser;
class FileReceiver;
class QTemporaryDir;
class SenderProcess;
class ServerProcess;

// One long file transfer that meets a fault, while two users chat through
// the real server. The receiving end lives in this process and writes to
// the receiving user's pane; the sending end is a process of its own.
//
//   disk-full        the save folder (a small file system) fills up midway
//   sender-vanishes  the sending process is killed (SIGKILL) once a quarter
//                    of the file has arrived
//
// Either way the receiver must say so in its pane, leave nothing in the save
// folder (no file under the final name, no temporary file, the space given
// back), and the chat must go on: every line both ways arrives, in order,
// during the transfer and after it failed, and a newcomer can still join.
class TransferFaultRun
{
public:
    enum class Fault { DiskFull, SenderVanishes };

    struct Options
    {
        Fault fault = Fault::DiskFull;
        qint64 sizeBytes = 0;
        QString folder;    // the receiver's save folder; must be empty
        QString serverBin; // parlino-server
    };

    explicit TransferFaultRun(const Options &options);
    ~TransferFaultRun();

    // Prints the figures line by line and the RESULT line; gives the exit
    // status: 0 passed, 1 failed, 2 the options cannot make this run.
    int run();

    static QString faultName(Fault fault);

private:
    bool checkFolder();
    bool prepareSource();
    bool startChat();
    bool runTransfer();
    void checkReceiverLines();
    void checkFolderAfterwards();
    void runChatAfterwards();
    void checkServerAnswers();
    int finish();

    void figure(const QString &line);
    void require(bool kept, const QString &why);
    qint64 remainingMs(qint64 ownLimitMs) const;

    Options m_options;
    QElapsedTimer m_clock; // the whole run
    QStringList m_failures;

    std::unique_ptr<QTemporaryDir> m_work; // the source file, under TMPDIR
    QString m_sourcePath;
    QString m_fileName;
    qint64 m_folderFreeBefore = -1;

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<ChatUser> m_taker;   // receives the file
    std::unique_ptr<ChatUser> m_partner; // chats with the taker
    std::unique_ptr<ChatPingPong> m_chat;
    std::unique_ptr<SenderProcess> m_sender;
    std::unique_ptr<FileReceiver> m_receiver;

    // Milliseconds on m_clock; -1 until it happened.
    qint64 m_acceptedAtMs = -1;
    qint64 m_faultAtMs = -1;
    qint64 m_closedAtMs = -1;
    qint64 m_bytesAtFault = -1;
    qint64 m_bytesAtClose = -1;
    int m_leftovers = -1;
    bool m_serverAnswers = false;
};
