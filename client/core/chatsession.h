#pragma once

#include "client/core/panewriter.h"
#include "client/settings/clientsettings.h"
#include "common/net/timedassembler.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QTcpServer;
class QTcpSocket;

// The client's one chat connection, `tcpClient`, and everything that starts
// and ends a session: Connect, Listen, Accept, `EndSession`, the two Disconnect
// commands, the status line, automatic reconnection and the nickname
// announcement after connecting.
//
// `tcpClient` either listens (a QTcpServer) or holds a connection (a
// QTcpSocket), never both: accepting a connection ends the listening.
// Toolbar visibility and the status text live here; the window mirrors them.
// What the connection reads is put together into whole messages, each of
// which leaves as one messageArrived, with what it follows: the rest of a
// message the network cut is no message of its own.
class ChatSession : public QObject
{
    Q_OBJECT

public:
    // The toolbar pictures whose visibility follows the session. cmdconnect,
    // listen and dc share one spot, so at most one of them is shown.
    enum class Picture { cmdconnect, listen, dc, picop, picmsg, pickick };
    Q_ENUM(Picture)

    // statustimer: how often the status line is refreshed from the socket.
    static constexpr int kStatusIntervalMs = 5000;
    // Timer1: how often a new connection is checked for the name announcement.
    static constexpr int kAnnounceIntervalMs = 1000;
    // autorectimer: the pause between a session's end and the next attempt.
    static constexpr int kReconnectDelayMs = 3000;
    // The most one read of the connection takes; longer messages are put
    // together from several reads.
    static constexpr qint64 kMaxReadBytes = 64 * 1024;
    // Bytes longer than one segment that ended in a short segment (the last
    // of a write) are held until the connection has been quiet this long,
    // so a message written in a few quick pieces is handled whole; bytes
    // that fill whole segments wait for the rest much longer (the
    // assembler's unfinished wait). The server leaves at least 8 ms between
    // two messages to a client, so its messages stay apart whenever the
    // client keeps up with them.
    static constexpr qint64 kMessageQuietMs = 4;
    // The system's send buffer of the chat connection: the largest message
    // fits in it twice, so each message is taken whole by one write and
    // leaves in full segments but for its last. A write taken in part could
    // send a short segment inside the message, which the other side would
    // take for its end.
    static constexpr int kSendBufferBytes = 128 * 1024;
    // The most held as one message: messages that arrive together while the
    // client is busy stay together up to this, as the protocol reads them;
    // past it they are handed on in pieces, none of them lost.
    static constexpr qsizetype kMaxHeldBytes = 1024 * 1024;
    // How long a closed connection may take to hand over what was still being
    // sent before it is cut.
    static constexpr int kCloseFlushTimeoutMs = 5000;

    ChatSession(ClientSettings &settings, PaneSink &pane, QObject *parent = nullptr);
    ~ChatSession() override;

    // ---- state
    // `State` of tcpClient: 0 closed, 2 listening, 4 resolving, 6 connecting,
    // 7 connected, 8 closing.
    int state() const;
    bool isConnected() const;
    bool MultiMode() const { return m_multiMode; }
    QString RemoteName() const { return m_remoteName; }
    bool isShown(Picture picture) const { return m_shown[int(picture)]; }
    QString statusText() const { return m_statusText; }
    bool isReconnectPending() const { return m_reconnectTimer.isActive(); }
    bool isAnnouncementPending() const { return m_announceTimer.isActive(); }
    // The peer of the connection as dotted IPv4, or empty without one.
    QString RemoteHostIP() const;
    // This machine's address as the discovery replies give it: the address
    // the connection is bound to, else the first non-loopback IPv4 address.
    QString LocalIP() const;

    // ---- state changed by the incoming dispatcher
    void setMultiMode(bool on);
    void setRemoteName(const QString &name);
    void setShown(Picture picture, bool shown);

    // ---- operations
    // What the loader sets up: operator pictures hidden, RemoteName "Remote",
    // status "Disconnected.", the connect or listen picture by ConnectMode.
    void applyLoadedSettings();

    void Connect();
    void Listen();
    void ShowSessionStarted();
    void EndSession();

    // The Disconnect button (dc): never reconnects, cancels a pending attempt.
    void disconnectClicked();
    // File > Disconnect: ends the session like a dropped connection would.
    void fileDisconnect();
    // File > Connect: true when the connect dialog may be shown; otherwise the
    // pane says to disconnect first.
    bool fileConnect();
    // The connect dialog's "Ok" and "Cancel".
    void connectDialogAccepted(bool waitForConnect, const QString &address);
    void connectDialogCancelled();

    // Sends one message as one write, only while connected. False when not
    // connected or the write failed.
    bool send(const QString &message);
    // "Close tcpClient": stops listening or drops the connection, with no
    // session lines of its own.
    void closeChatSocket();
    // The session's part of the exit steps: timers stopped, tcpClient closed.
    void runExitSteps();

    // The statustimer tick: the status line follows the socket's state.
    void refreshStatus();
    // The status line for a state, or nothing when that state leaves it as it is.
    static std::optional<QString> statusForState(int state);

Q_SIGNALS:
    // One whole message of the connection, decoded, and what it follows.
    void messageArrived(const QString &message, MessageAssembler::Follows follows);
    void pictureShownChanged(ChatSession::Picture picture, bool shown);
    void statusTextChanged(const QString &text);
    void multiModeChanged(bool on);
    void remoteNameChanged(const QString &name);
    // The other side gave its name, whether or not RemoteName changes.
    void remoteNamed(const QString &name);
    // A conversation begins: an attempt to connect, or a connection accepted
    // while listening. The chat log keeps each conversation apart.
    void conversationStarted();
    void socketStateChanged(int state);
    // The "Error" dialog ("Port Is In Use."). The session goes on with
    // EndSession once the slot returns, so a modal dialog shown in the slot
    // comes before the session's end lines.
    void errorDialogRequested();
    // The discovery socket starts answering probes (Listen) ...
    void discoveryAnswerRequested();
    // ... and is closed (session end, connect dialog closed, a failed Listen).
    void discoveryCloseRequested();

private:
    void setStatus(const QString &text);
    // Shows one of the three pictures on the shared spot and hides the others.
    void showOnSharedSpot(Picture picture);
    // The idle picture for ConnectMode: cmdconnect or listen.
    void showIdlePicture();
    void appendSessionClosedLines(bool reconnecting);
    bool reportUnusablePort();

    void adoptSocket(QTcpSocket *socket);
    static void tuneConnectedSocket(QTcpSocket &socket);
    void retireSocket(QTcpSocket *socket);

    void Accept();
    void readArrived();
    void remoteClosed();
    void socketError(QAbstractSocket::SocketError error);
    void announceTick();
    void reconnectTick();

    ClientSettings &m_settings;
    PaneWriter m_pane;

    QPointer<QTcpServer> m_server;
    QPointer<QTcpSocket> m_socket;
    TimedAssembler m_incoming;
    int m_lastReportedState = 0;

    QTimer m_statusTimer;    // statustimer
    QTimer m_announceTimer;  // Timer1
    QTimer m_reconnectTimer; // autorectimer

    bool m_multiMode = false;
    QString m_remoteName;
    QString m_statusText;
    bool m_shown[6] = {};

    // Set while connectToHost runs: an error raised inside the call is a
    // failure "at once", not a later Error event.
    bool m_insideConnectCall = false;
    std::optional<QAbstractSocket::SocketError> m_immediateError;

    // Where the connection being made goes, until it is made.
    struct ConnectAttempt
    {
        QString address;
        quint16 port = 0;
    };
    std::optional<ConnectAttempt> m_attempt;
};
