#pragma once

#include "common/net/discoverydatagram.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>

#include <bitset>
#include <optional>

// Which datagrams a search lists. Anyone on the network can send the finder
// a reply, with any source address and any text, and a listed entry is where
// the user connects (and what the settings keep), so a reply counts only
// when it answers this search:
//
// - it comes from the responders' port, from an address of the searched
//   network that has been probed already;
// - the address its text announces is the address it came from, so an entry
//   never leads anywhere but to the computer that answered;
// - it is the first reply from that address: one entry per computer, so a
//   responder reached twice, or a flood, is listed once.
//
// When replies are taken at all (the sweep and a short while after it) is
// the finder's part.
class ReplyGate
{
    Q_GADGET

public:
    enum class Verdict {
        Taken,
        WrongPort,       // not from the responders' port
        NotProbed,       // from outside the network, or from an address not probed yet
        NotAReply,       // no reply datagram (Discovery::parseReply gives nothing)
        AddressMismatch, // announces another address than its source
        AlreadyListed,   // that address is listed already
        TooLate,         // not while the search runs (the finder's own verdict)
    };
    Q_ENUM(Verdict)

    // The searched network: the prefix up to and including its third ".".
    explicit ReplyGate(const QString &prefix);

    // The probe to the prefix followed by `host` (0 to 255) went out.
    void markProbed(int host);

    // The verdict on one datagram with its parsed reply; a reply that is
    // Taken is listed from now on.
    Verdict judge(const QHostAddress &source, quint16 sourcePort, const std::optional<Discovery::Entry> &entry);

private:
    // The host number of `source` within the network, or nothing.
    std::optional<int> hostOf(const QString &source) const;

    QString m_prefix;
    std::bitset<256> m_probed;
    QSet<QString> m_listed;
};
