#pragma once

#include "common/net/discoverydatagram.h"
#include "common/net/probegate.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <functional>
#include <optional>

// A program's answering discovery socket ("PingSock" while it answers):
// bound to ProbePort, it answers a datagram that is exactly the probe with
// one reply to the sender's address, port ReplyPort, when its ProbeGate lets
// it: only a host of its own subnet, and not too often. The reply announces
// the address the probe was sent to, and leaves from it. Other datagrams get
// no answer.
//
// What the reply says comes from the provider, asked at the moment a probe
// arrives, so a name or port changed meanwhile is announced as it now is.
class DiscoveryResponder : public QObject
{
    Q_OBJECT

public:
    using ReplyProvider = std::function<Discovery::ReplyFields()>;

    // A read takes one byte more than the probe has, so a longer datagram
    // is told apart without reading it all.
    static constexpr qint64 kProbeReadBytes = 3;

    explicit DiscoveryResponder(ReplyProvider provider, QObject *parent = nullptr);

    // The address to bind: every IPv4 address unless told otherwise. Tests
    // give each responder its own loopback address so that several answer on
    // one machine. Applies from the next start().
    void setBindAddress(const QHostAddress &address) { m_bindAddress = address; }
    QHostAddress bindAddress() const { return m_bindAddress; }

    // The subnets whose hosts are answered, instead of those of this
    // machine's interfaces that the bind address belongs to (looked up at
    // start() and again now and then, as interfaces come and go). Tests give
    // a narrow one, so that a loopback address can stand outside it.
    void setSubnets(const QList<ProbeGate::Subnet> &subnets);

    // Closes the socket if it is bound, then binds ProbePort and answers.
    // False when the port cannot be bound: the responder then stays closed
    // and failureLine() says why. The program goes on without answering.
    bool start();
    // Closes the socket; probes then go unanswered. Harmless when closed.
    void stop();
    bool isAnswering() const { return m_socket.state() == QAbstractSocket::BoundState; }

    // The "*** " line for the owner's pane after a failed start().
    QString failureLine() const { return m_failureLine; }
    static QString bindFailureLine(QAbstractSocket::SocketError error, const QString &reason);

    // The answer to one datagram as read from the socket (at most
    // kProbeReadBytes of it): the reply for a probe, nothing for anything
    // else. It announces `arrivedAt`, the address the probe was sent to,
    // when one is given, and the provider's address otherwise. Public so
    // that a test can hand it datagrams without a socket.
    std::optional<QByteArray> replyTo(const QByteArray &datagram, const QHostAddress &arrivedAt = {}) const;

Q_SIGNALS:
    // A reply went out to `to` (tests and diagnostics).
    void probeAnswered(const QHostAddress &to);
    // A probe from `from` went unanswered, and why (tests and diagnostics).
    void probeRefused(const QHostAddress &from, ProbeGate::Verdict why);

private:
    void readProbes();
    ProbeGate::Verdict judge(const QHostAddress &source);

    ReplyProvider m_provider;
    QHostAddress m_bindAddress = QHostAddress::AnyIPv4;
    ProbeGate m_gate;
    bool m_subnetsGiven = false;
    QElapsedTimer m_clock;
    qint64 m_subnetsLookedUpMs = 0;
    QUdpSocket m_socket;
    QString m_failureLine;
};
