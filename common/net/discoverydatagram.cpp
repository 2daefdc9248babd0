/*
 * Builds and reads the probe and reply datagrams as text, converting through Cp1252 in both
 * directions, so a position in the string is also a position in the datagram. Replies are checked
 * on reading: parseReply gives an Entry only after size, marker, separators and characters have
 * passed.
 */
#include "common/net/discoverydatagram.h"

#include "common/net/cp1252.h"
#include "common/net/protocol.h"

namespace Discovery {

QByteArray probeDatagram()
{
    return Cp1252::encode(Probe);
}

bool isProbe(const QByteArray &datagram)
{
    return datagram == probeDatagram();
}

QByteArray buildReply(const ReplyFields &fields)
{
    return Cp1252::encode(ReplyMarker + fields.name + AddressSeparator + fields.address + PortSeparator + fields.port);
}

namespace {

bool holdsControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        // This category also covers U+0080 to U+009F, so the bytes the code page leaves undefined
        // are refused too.
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

std::optional<Entry> parseReply(const QByteArray &datagram)
{
    if (datagram.size() > kMaxReplyBytes)
        return std::nullopt;
    const QString text = Cp1252::decode(datagram);
    if (!text.startsWith(ReplyMarker.left(kMarkerMatchLength)))
        return std::nullopt;

    // A datagram that ends within the marker leaves this empty, and the separator test below then
    // refuses it.
    const QString rest = text.mid(ReplyMarker.size());
    const qsizetype addressAt = rest.lastIndexOf(AddressSeparator);
    const qsizetype portAt = rest.lastIndexOf(PortSeparator);
    if (addressAt < 0 || portAt < 0 || portAt < addressAt)
        return std::nullopt;
    if (holdsControlCharacter(rest))
        return std::nullopt;

    const QString name = rest.left(addressAt);
    Entry entry;
    entry.address = rest.mid(addressAt + 1, portAt - addressAt - 1);
    entry.port = rest.mid(portAt + 1);
    const bool dedicated = rest.startsWith(DedicatedServerName + AddressSeparator);
    entry.shown =
        (dedicated ? DedicatedServerEntry : name) + EntrySeparator + entry.address + EntryPortSeparator + entry.port;
    return entry;
}

} // namespace Discovery
