#pragma once

#include "client/discovery/core/serverfinder.h"
#include "common/net/discoverydatagram.h"
#include "common/net/discoveryresponder.h"
#include "common/net/protocol.h"
#include "tests/support/eventwait.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QStringList>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <memory>
#include <optional>

// Every address here is loopback: a sweep from 127.0.0.x reaches
// 127.0.0.0 to 127.0.0.255, all of them this machine.
namespace DiscoveryTest {

// Generous bound for anything that crosses loopback or waits for a sweep.
constexpr int kWaitMs = 10000;

// Where the finder searches from.
inline const QString kFinderAddress = QStringLiteral("127.0.0.1");

inline QHostAddress loopback(int host)
{
    return QHostAddress(QStringLiteral("127.0.0.") + QString::number(host));
}

// A responder on its own loopback address that announces fixed fields.
inline std::unique_ptr<DiscoveryResponder> respondAs(int host, const QString &name, const QString &port)
{
    const Discovery::ReplyFields fields{name, loopback(host).toString(), port};
    auto responder = std::make_unique<DiscoveryResponder>([fields] { return fields; });
    responder->setBindAddress(loopback(host));
    if (!responder->start())
        qFatal("responder on 127.0.0.%d cannot start: %s", host, qPrintable(responder->failureLine()));
    return responder;
}

// Answers every probe on its loopback address with the scripted datagrams,
// one after the other, whatever they hold.
class ScriptedResponder : public QObject
{
public:
    ScriptedResponder(int host, QList<QByteArray> script)
        : m_script(std::move(script))
    {
        if (!m_socket.bind(loopback(host), Discovery::ProbePort))
            qFatal("scripted responder cannot bind: %s", qPrintable(m_socket.errorString()));
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram probe = m_socket.receiveDatagram();
                ++probesSeen;
                for (const QByteArray &datagram : m_script)
                    m_socket.writeDatagram(datagram, probe.senderAddress(), Discovery::ReplyPort);
            }
        });
    }

    int probesSeen = 0;

private:
    QList<QByteArray> m_script;
    QUdpSocket m_socket;
};

// The shown texts of a finder's entries, sorted: replies from different
// responders may come in either order.
inline QStringList shownSorted(const QList<Discovery::Entry> &entries)
{
    QStringList shown;
    for (const Discovery::Entry &entry : entries)
        shown.append(entry.shown);
    shown.sort();
    return shown;
}

inline bool hasEntryShown(const QList<Discovery::Entry> &entries, const QString &shown)
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&shown](const Discovery::Entry &entry) { return entry.shown == shown; });
}

// Runs a whole sweep from kFinderAddress until the fence entry has come and
// every probe has gone out. A responder that wrongly answers, when probed
// before the fence's address, has answered by then.
inline bool sweepUntil(ServerFinder &finder, const QString &fenceShown)
{
    if (finder.state() == ServerFinder::State::Idle && !finder.start())
        return false;
    return LoopbackTest::runUntil(
        [&] {
            return finder.state() == ServerFinder::State::Collecting && hasEntryShown(finder.entries(), fenceShown);
        },
        kWaitMs);
}

// One probe to 127.0.0.`host`, sent as a finder sends it, and the reply that
// comes back, parsed but not judged: what a responder says, wherever it
// answers from.
inline std::optional<Discovery::Entry> probeOnce(int host)
{
    QUdpSocket asker;
    if (!asker.bind(QHostAddress::AnyIPv4, Discovery::ReplyPort, QAbstractSocket::DontShareAddress))
        return std::nullopt;
    asker.writeDatagram(Discovery::probeDatagram(), loopback(host), Discovery::ProbePort);
    if (!LoopbackTest::runUntil([&] { return asker.hasPendingDatagrams(); }, kWaitMs))
        return std::nullopt;
    return Discovery::parseReply(asker.receiveDatagram().data());
}

// The fence: a responder on an address the sweep reaches after the others.
constexpr int kFenceHost = 250;
inline const QString kFenceShown = QStringLiteral("Fence - 127.0.0.250:1");

// Whether `address`:`port` can be bound now, i.e. nobody holds it.
inline bool isFree(const QHostAddress &address, quint16 port)
{
    QUdpSocket probe;
    return probe.bind(address, port, QAbstractSocket::DontShareAddress);
}

} // namespace DiscoveryTest
