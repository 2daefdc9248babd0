#pragma once

#include "client/discovery/core/replygate.h"
#include "common/net/discoverydatagram.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <optional>

class QNetworkDatagram;

// The client's search for chat services ("PingSock" while it searches): bound
// to ReplyPort, it sends the probe to the 256 addresses of its own /24
// network, from .0 to .255, the broadcast address and its own included, and
// lists the replies in arrival order.
//
// Replies are taken only while the search runs: during the sweep and for
// kReplyWindowMs after its last probe. Until then the ReplyGate decides which
// count: one entry per computer that answered, from an address it probed,
// announcing that very address. Whatever arrives later is dropped; the
// socket stays bound until its owner closes it.
//
// The sweep is event-driven: one probe per pass of the event loop, so replies
// are collected while it goes on and nothing waits.
class ServerFinder : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle,       // not started
        Sweeping,   // bound, probes still going out
        Collecting, // every probe sent, still listing replies for the reply window
        Finished,   // the reply window is over; the list is complete
        Failed,     // nothing was or will be sent; problemLine() says why
        Stopped,    // closed by its owner
    };
    Q_ENUM(State)

    // Addresses .0 to .255 of the network; with one entry per address, also
    // the most entries one search lists.
    static constexpr int kProbeCount = 256;
    // How long after the last probe replies are still taken. A responder
    // answers at once, and a reply crosses a LAN, Wi-Fi included, in well
    // under a second; a datagram that comes later answers no probe of this
    // search.
    static constexpr int kReplyWindowMs = 3000;

    // `localAddress`: this machine's dotted IPv4 address, whose /24 network
    // is searched.
    explicit ServerFinder(const QString &localAddress, QObject *parent = nullptr);
    ~ServerFinder() override;

    // Binds ReplyPort and starts the sweep. False, with nothing sent, when
    // the address gives no network or the port cannot be bound (another
    // search open on this machine); problemLine() then says which.
    bool start();
    // Stops sending and listening, keeping what was listed.
    void stop();
    // Tests shorten the reply window; before start().
    void setReplyWindow(int ms) { m_replyWindowMs = ms; }

    State state() const { return m_state; }
    QString localAddress() const { return m_localAddress; }
    const QList<Discovery::Entry> &entries() const { return m_entries; }
    QString problemLine() const { return m_problemLine; }
    int probesSent() const { return m_probesSent; }

    // The address up to and including its third ".", or nothing when it has
    // fewer than three dots or the result is no IPv4 network.
    static std::optional<QString> sweepPrefix(const QString &localAddress);

    static QString noNetworkLine(const QString &localAddress);
    static QString bindFailureLine(QAbstractSocket::SocketError error, const QString &reason);
    static QString nothingSentLine(const QString &reason);

Q_SIGNALS:
    void entryFound(const Discovery::Entry &entry);
    // The last probe went out; replies are still listed for the reply window.
    void sweepFinished();
    // The reply window is over: no more entries come.
    void searchFinished();
    // A datagram on the reply port that is not listed, and why (tests and
    // diagnostics).
    void replyIgnored(const QHostAddress &source, ReplyGate::Verdict why);
    void failed(const QString &line);

private:
    void fail(const QString &line);
    void sendNextProbe();
    void readReplies();
    void takeReply(const QNetworkDatagram &datagram);
    void endReplyWindow();

    QString m_localAddress;
    QString m_prefix;
    State m_state = State::Idle;
    QUdpSocket m_socket;
    QTimer m_sweepTimer;
    QTimer m_replyWindow;
    int m_replyWindowMs = kReplyWindowMs;
    std::optional<ReplyGate> m_gate;
    int m_nextHost = 0;
    int m_probesSent = 0;
    QString m_lastSendError;
    QList<Discovery::Entry> m_entries;
    QString m_problemLine;
};
