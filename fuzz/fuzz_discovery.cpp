// The discovery datagrams: the finder's reply parser and the responder's
// handling of what arrives on its port, both on the same arbitrary datagram.
//
// Parser: a datagram it takes is within the size bound and gives an address
// and port free of control characters, a port without separators, and an
// entry that reads back the same when rebuilt into a reply.
// Responder: it answers exactly the probe, as its socket reads it (the first
// kProbeReadBytes), and its answer parses back to what it announced. The
// announced fields come from the datagram too, so odd names are covered.

#include "common/net/cp1252.h"
#include "common/net/discoveryresponder.h"
#include "common/net/protocol.h"
#include "fuzz/support/fuzzapp.h"

#include <cstddef>
#include <cstdint>

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

void checkParser(const QByteArray &datagram)
{
    const std::optional<Discovery::Entry> entry = Discovery::parseReply(datagram);
    if (!entry)
        return;
    FUZZ_CHECK(datagram.size() <= Discovery::kMaxReplyBytes, datagram);
    FUZZ_CHECK(!hasControlCharacter(entry->address) && !hasControlCharacter(entry->port), datagram);
    FUZZ_CHECK(!entry->port.contains(Discovery::AddressSeparator) && !entry->port.contains(Discovery::PortSeparator),
               datagram);
    FUZZ_CHECK(!entry->address.contains(Discovery::AddressSeparator), datagram);
    FUZZ_CHECK(
        entry->shown.endsWith(Discovery::EntrySeparator + entry->address + Discovery::EntryPortSeparator + entry->port),
        datagram);

    // The same address and port under another name read back unchanged.
    const QByteArray rebuilt = Discovery::buildReply({QStringLiteral("x"), entry->address, entry->port});
    if (rebuilt.size() <= Discovery::kMaxReplyBytes) {
        const std::optional<Discovery::Entry> again = Discovery::parseReply(rebuilt);
        FUZZ_CHECK(again && again->address == entry->address && again->port == entry->port, datagram);
    }
}

// Fields for the responder to announce, cut from the datagram: a name, an
// address and a port as a settings file could hold them.
Discovery::ReplyFields fieldsFrom(const QByteArray &datagram)
{
    const QString text = Cp1252::decode(datagram);
    const qsizetype third = text.size() / 3;
    return {text.left(third), text.mid(third, third), text.mid(2 * third)};
}

void checkResponder(const QByteArray &datagram)
{
    const Discovery::ReplyFields fields = fieldsFrom(datagram);
    const DiscoveryResponder responder([fields] { return fields; });
    // The socket reads at most this much of any datagram.
    const QByteArray asRead = datagram.left(DiscoveryResponder::kProbeReadBytes);
    const std::optional<QByteArray> reply = responder.replyTo(asRead);
    FUZZ_CHECK(reply.has_value() == (datagram == Discovery::probeDatagram()), datagram);
    if (!reply)
        return;
    FUZZ_CHECK(*reply == Discovery::buildReply(fields), datagram);

    // A reply whose fields hold nothing the parser refuses reads back as sent.
    const bool plain = !hasControlCharacter(fields.name + fields.address + fields.port)
                       && !fields.address.contains(Discovery::AddressSeparator)
                       && !fields.port.contains(Discovery::AddressSeparator)
                       && !fields.port.contains(Discovery::PortSeparator) && reply->size() <= Discovery::kMaxReplyBytes;
    if (plain) {
        const std::optional<Discovery::Entry> entry = Discovery::parseReply(*reply);
        FUZZ_CHECK(entry && entry->address == fields.address && entry->port == fields.port, datagram);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzApp::ensureApplication();
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    checkParser(datagram);
    checkResponder(datagram);

    // The probe itself, announcing fields cut from this datagram.
    const Discovery::ReplyFields fields = fieldsFrom(datagram);
    const DiscoveryResponder responder([fields] { return fields; });
    const std::optional<QByteArray> reply = responder.replyTo(Discovery::probeDatagram());
    FUZZ_CHECK(reply && *reply == Discovery::buildReply(fields), datagram);
    checkParser(*reply);
    return 0;
}
