#pragma once

#include "common/net/discoverydatagram.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <optional>

// The client's search for chat services ("PingSock" while it searches): bound
// to ReplyPort, it sends the probe to the 256 addresses of its own /24
// network, from .0 to .255, the broadcast address and its own included, and
// lists every reply in arrival order for as long as it runs. Replies are
// never merged: a responder reached twice is listed twice.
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
        Collecting, // every probe sent, still listing replies
        Failed,     // nothing was or will be sent; problemLine() says why
        Stopped,    // closed by its owner
    };
    Q_ENUM(State)

    // Addresses .0 to .255 of the network.
    static constexpr int kProbeCount = 256;
    // The most entries one search lists. A network holds at most 256
    // responders, each listed about twice (its own address and the broadcast
    // address); anything beyond this is a flood and is dropped.
    static constexpr qsizetype kMaxEntries = 1024;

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
    // The last probe went out; replies are still listed.
    void sweepFinished();
    void failed(const QString &line);

private:
    void fail(const QString &line);
    void sendNextProbe();
    void readReplies();

    QString m_localAddress;
    QString m_prefix;
    State m_state = State::Idle;
    QUdpSocket m_socket;
    QTimer m_sweepTimer;
    int m_nextHost = 0;
    int m_probesSent = 0;
    QString m_lastSendError;
    QList<Discovery::Entry> m_entries;
    QString m_problemLine;
};
