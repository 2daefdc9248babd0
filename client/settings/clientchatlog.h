#pragma once

#include "client/settings/clientsettings.h"
#include "common/io/livelog.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The client's chat logs, when LogOn is "1": each conversation's lines go to
// the log of the other side's name as they are shown (see LiveLog), and each
// entry ends at Clear Chat and at exit.
//
// A conversation begins with an attempt to connect, or with a connection
// accepted while listening, and lasts until the next one begins. It is
// logged to the file of the first name its other side gives, "Multi" through
// a server, the peer's nickname with a peer; later names change nothing. Its
// first lines are shown before that name arrives (a peer gives it about a
// second after connecting), so they wait for it, at most kNameWaitMs; a
// conversation whose other side has given no name by then is logged to
// "Remote.log" until it does. Lines shown between conversations go to the
// log of the conversation before.
class ClientChatLog : public QObject
{
    Q_OBJECT

public:
    using Outcome = ChatLog::Outcome;
    using Result = ChatLog::Result;

    // How long a new conversation's lines wait for the other side's name.
    static constexpr int kNameWaitMs = 2000;

    // The log's file name for the other side's name: the name reduced to its
    // last path component, so a peer cannot place the log outside the
    // folder, then ".log". A name that still cannot be a file name here logs
    // to "Remote.log".
    static QString fileNameFor(const QString &remoteName);

    // Whether and where the logs are written, as the settings say now.
    static LogPlace placeOf(const ClientSettings &settings);

    explicit ClientChatLog(const ClientSettings &settings, QObject *parent = nullptr);

    // Whole lines the pane has just completed.
    void linesShown(const QString &lines);
    // A conversation begins: the lines from now on are its own.
    void conversationStarted();
    // The other side gave its name (RemoteName).
    void remoteNamed(const QString &name);

    // `SaveChatLog`: ends the entry, with the pane's unfinished last line,
    // in the log the chat goes to now.
    Result endEntry(const QString &unfinishedLine);

    // The log lines go to now; empty while they wait for a name.
    QString currentFileName() const;
    LiveLog &liveLog() { return m_log; }

Q_SIGNALS:
    // Lines could not be written between two entries (see LiveLog).
    void writeFailed(const ChatLog::Result &result);

private:
    void nameWaitOver();
    void logTo(const QString &fileName);

    LiveLog m_log;
    QString m_fileName;
    // A conversation has begun whose other side has not yet given a name.
    bool m_awaitingName = false;
    // Its lines, while they wait for the name.
    QString m_waiting;
    QTimer m_nameWait;
};
