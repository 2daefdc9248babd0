#include "server/core/cutmessageroute.h"

#include "common/net/protocol.h"

#include <array>

namespace {

using Follows = MessageAssembler::Follows;

bool startsAnyCase(const QString &message, const QString &prefix)
{
    return message.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

bool CutMessageRoute::beginsWithCommand(const QString &message)
{
    const std::array anyCase{&Wire::NickPrefix, &Wire::MsgPrefix,  &Wire::NamesPrefix,
                             &Wire::OpPrefix,   &Wire::KickPrefix, &Wire::BanPrefix};
    for (const QString *prefix : anyCase) {
        if (startsAnyCase(message, *prefix))
            return true;
    }
    return message.startsWith(Wire::WakeUp) || message.startsWith(Wire::FileSendRequest);
}

CutMessageRoute::Piece CutMessageRoute::route(const QString &message, Follows follows)
{
    if (follows == Follows::CutMessage) {
        switch (m_kind) {
        case Kind::Private: return toRecipient(message);
        case Kind::Chat: return {Way::AsChat, message};
        case Kind::Command: return {Way::Drop, {}};
        }
    }
    if (follows == Follows::LongMessage && m_kind == Kind::Private && !beginsWithCommand(message))
        return toRecipient(message);
    remember(message);
    return {Way::Dispatch, message};
}

CutMessageRoute::Piece CutMessageRoute::toRecipient(const QString &rest) const
{
    // An addressee longer than any name reaches nobody, and neither does
    // its rest; cut to a name's length it might reach somebody.
    if (m_recipient.size() > Wire::MaxNameLength)
        return {Way::Drop, {}};
    return {Way::Dispatch, Wire::MsgPrefix + m_recipient + u' ' + rest};
}

void CutMessageRoute::remember(const QString &message)
{
    m_recipient.clear();
    if (startsAnyCase(message, Wire::MsgPrefix)) {
        m_kind = Kind::Private;
        // The addressee ends at the first space; a message cut before it
        // names nobody yet. One character past a name's length is enough
        // to know that it names nobody.
        const QString rest = message.mid(Wire::MsgPrefix.size());
        const qsizetype space = rest.indexOf(u' ');
        m_recipient = (space < 0 ? rest : rest.left(space)).left(Wire::MaxNameLength + 1);
        return;
    }
    m_kind = beginsWithCommand(message) ? Kind::Command : Kind::Chat;
}
