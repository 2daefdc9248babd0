#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The two discovery datagrams: the probe a finder sends to every address of
// its network, and the reply a responder sends back.
//
// A reply is the marker "®Server®|", the responder's name, "µ", its address,
// "»" and its chat port, with nothing between them. The name is free text (a
// nickname may hold "µ" or "»" itself), so a reader splits at the LAST "µ"
// and the LAST "»".
namespace Discovery {

// The name a dedicated server gives in its replies ...
inline const QString DedicatedServerName = QStringLiteral("Server");
// ... and how a finder lists it.
inline const QString DedicatedServerEntry = QStringLiteral("Dedicated Server");
// Between the name and the address of a listed entry ...
inline const QString EntrySeparator = QStringLiteral(" - ");
// ... and between its address and its port: two servers on one computer, or
// one that moved its port, are told apart in the list.
inline const QString EntryPortSeparator = QStringLiteral(":");

// A reply is recognised by the marker's first eight characters; the ninth,
// its "|", is dropped with them whatever it holds.
constexpr qsizetype kMarkerMatchLength = 8;

// The largest reply a finder reads. A real reply is a nickname, a dotted
// address and a port: well under 100 bytes. Anything near a full datagram is
// no reply of ours and is dropped unread.
constexpr qsizetype kMaxReplyBytes = 512;

// What a responder announces, read from its settings when a probe arrives.
struct ReplyFields
{
    QString name;
    QString address;
    QString port;
};

// One reply as a finder lists it: the shown text ("Dedicated Server -
// a.b.c.d:port" or "name - a.b.c.d:port"), and the address and port a choice
// hands on.
struct Entry
{
    QString shown;
    QString address;
    QString port;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// "¶£" as it travels: B6 A3.
QByteArray probeDatagram();

// Exactly the probe; anything longer, shorter or different is not one.
bool isProbe(const QByteArray &datagram);

QByteArray buildReply(const ReplyFields &fields);

// The entry a reply gives, or nothing when the datagram is no reply: no
// marker, a missing separator, "»" before "µ", more than kMaxReplyBytes, or a
// control character anywhere in it. Control characters are refused because
// the address and port of a chosen entry land in the settings file, where a
// line break would shift every later setting.
std::optional<Entry> parseReply(const QByteArray &datagram);

} // namespace Discovery
