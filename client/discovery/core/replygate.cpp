/*
 * Decides which search replies get listed. markProbed() records the hosts asked; judge() then
 * tests port, source, content and repetition in that order and returns the first failure.
 */
#include "client/discovery/core/replygate.h"

#include "common/net/protocol.h"
#include "common/net/socketstate.h"

ReplyGate::ReplyGate(const QString &prefix)
    : m_prefix(prefix)
{
}

void ReplyGate::markProbed(int host)
{
    if (host >= 0 && host < int(m_probed.size()))
        m_probed.set(size_t(host));
}

std::optional<int> ReplyGate::hostOf(const QString &source) const
{
    if (m_prefix.isEmpty() || !source.startsWith(m_prefix))
        return std::nullopt;
    bool ok = false;
    // With the prefix cut off, "7" gives 7, while an empty rest or "7.1" fails to convert.
    const int host = source.mid(m_prefix.size()).toInt(&ok, 10);
    if (!ok || host < 0 || host >= int(m_probed.size()))
        return std::nullopt;
    return host;
}

ReplyGate::Verdict ReplyGate::judge(const QHostAddress &source, quint16 sourcePort,
                                    const std::optional<Discovery::Entry> &entry)
{
    if (sourcePort != Discovery::ProbePort)
        return Verdict::WrongPort;
    const QString address = SocketState::dottedAddress(source);
    const std::optional<int> host = hostOf(address);
    if (!host || !m_probed.test(size_t(*host)))
        return Verdict::NotProbed;
    // Has to come before the entry is dereferenced below.
    if (!entry)
        return Verdict::NotAReply;
    if (entry->address != address)
        return Verdict::AddressMismatch;
    if (m_listed.contains(address))
        return Verdict::AlreadyListed;
    // Reached only by a reply that passed every check, so a rejected one does not block a later
    // good one from that address.
    m_listed.insert(address);
    return Verdict::Taken;
}
