/*
 * Turns each client message and each server action into a Dispatch record and carries it to
 * delivery. begin() fills in the sender and his connection count, one handler may write the reply
 * and the line, and finish() passes the record to complete(), which hands both texts to the
 * outboxes. A record held by a kick or ban skips that step and reaches complete() later through
 * removalDone. Text that no handler claims becomes chat in complete(), so a handler has to set
 * handled to prevent that.
 */
#include "server/core/dispatcher.h"

#include "common/net/protocol.h"
#include "server/core/operatorcommands.h"
#include "server/core/outboxes.h"
#include "server/core/recentchat.h"
#include "server/core/relaycommands.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"
#include "server/core/usercommands.h"

Dispatcher::Dispatcher(ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_user(std::make_unique<UserCommands>(context))
    , m_operator(std::make_unique<OperatorCommands>(context))
    , m_relay(std::make_unique<RelayCommands>(context))
{
    // The job's record enters the same complete() as an immediate one, so waiting changes when a
    // result is delivered, not how.
    connect(m_operator.get(), &OperatorCommands::removalDone, this, &Dispatcher::complete);
}

Dispatcher::~Dispatcher() = default;

int Dispatcher::suspendedCount() const
{
    return m_operator->removalsInProgress();
}

// Leaves handled false for a nameless sender and sets deliver, so the handler never runs and
// complete() replaces the text with the refusal.
template<typename Handler>
void Dispatcher::forNamedSender(Dispatch &d, Handler handler)
{
    if (m_context.slotTable.at(d.sender).status == SlotStatus::Connecting)
        d.deliver = true;
    else
        handler(d);
}

Dispatch Dispatcher::begin(int senderSlot, const QString &argument) const
{
    Dispatch d;
    d.argument = argument;
    d.sender = senderSlot;
    d.senderGeneration = m_context.slotTable.at(senderSlot).generation;
    return d;
}

// The outboxes are told to write even when the record is suspended, because the handler may
// already have queued something.
void Dispatcher::finish(Dispatch &d)
{
    if (!d.suspended)
        complete(d);
    // The dispatch has placed all it will place for now: a round that was
    // to start at once leaves in this pass of the event loop.
    m_context.outboxes.writeStartingRound();
}

void Dispatcher::ProcessClientData(const QString &message, int senderSlot)
{
    Dispatch d = begin(senderSlot, QString());
    d.message = message;

    // Whether the message starts with `prefix`; if so, what follows it is
    // the command's argument.
    const auto takes = [&d, &message](const QString &prefix, Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
        // The argument is set only on a match. "/KICK Bob" matches "/kick " in any case, and the
        // text from position 6, "Bob", becomes the argument.
        if (!message.startsWith(prefix, cs))
            return false;
        d.argument = message.mid(prefix.size());
        return true;
    };

    // The branches exclude each other, so at most one handler runs. The nick branch alone skips
    // forNamedSender(), since a nameless sender needs it to get a name.
    if (takes(Wire::NamesPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_user->HandleNames(x); });
    else if (takes(Wire::BanPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_operator->HandleBan(x); });
    else if (takes(Wire::FileSendRequest, Qt::CaseSensitive))
        forNamedSender(d, [this](Dispatch &x) { m_relay->HandleFileRequest(x); });
    else if (takes(Wire::WakeUp, Qt::CaseSensitive))
        forNamedSender(d, [this](Dispatch &x) { m_relay->HandleWakeUp(x); });
    else if (takes(Wire::KickPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_operator->HandleKick(x); });
    else if (takes(Wire::OpPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_operator->HandleOp(x); });
    else if (takes(Wire::MsgPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_user->HandleMsg(x); });
    else if (takes(Wire::NickPrefix))
        m_user->HandleNick(d);
    finish(d);
}

void Dispatcher::continueChat(const QString &message, int senderSlot)
{
    // The network cut the line there, not its sender: no prefix is tested.
    Dispatch d = begin(senderSlot, QString());
    d.message = message;
    finish(d);
}

void Dispatcher::userLeft(const QString &name)
{
    Dispatch d = begin(0, name);
    m_user->HandleLeave(d);
    finish(d);
}

template<typename Handler>
void Dispatcher::runOwn(int senderSlot, const QString &argument, Handler handler)
{
    Dispatch d = begin(senderSlot, argument);
    forNamedSender(d, handler);
    finish(d);
}

void Dispatcher::kickUser(const QString &name)
{
    runOwn(0, name, [this](Dispatch &x) { m_operator->HandleKick(x); });
}

void Dispatcher::banUser(const QString &name)
{
    runOwn(0, name, [this](Dispatch &x) { m_operator->HandleBan(x); });
}

// The user himself is the sender here, not slot 0, so the reply goes to him and the line to the
// others.
void Dispatcher::grantOperator(int slot)
{
    runOwn(slot, QString(), [this](Dispatch &x) { m_operator->grant(x); });
}

void Dispatcher::revokeOperator(int slot)
{
    Dispatch d = begin(slot, QString());
    m_operator->revoke(d);
    finish(d);
}

void Dispatcher::wakeUp(const QString &target)
{
    runOwn(0, target, [this](Dispatch &x) { m_relay->HandleWakeUp(x); });
}

void Dispatcher::complete(Dispatch &d)
{
    SlotTable &slots = m_context.slotTable;
    // After a wait the sender's slot may hold a newcomer; he is then one of
    // the others.
    const bool senderStillThere = slots.at(d.sender).generation == d.senderGeneration;
    const bool senderUnnamed = senderStillThere && slots.at(d.sender).status == SlotStatus::Connecting;

    // Both copies carry the same text and differ in their tag. A nameless sender's text is built
    // too, but stays out of the pane and the recent chat and is overwritten below.
    if (!d.handled) {
        const QString who = ServerText::chatPrefix(slots.at(d.sender).name);
        d.line = Wire::TextTag + who + d.message;
        d.reply = Wire::OwnTextTag + who + d.message;
        if (!senderUnnamed) {
            m_context.pane.ShowLine(TextRole::Text, d.line);
            m_context.recentChat.record(slots.at(d.sender).name, d.message);
        }
        d.deliver = true;
    }
    // Ends quietly when a handler dealt with the message but asked for no delivery; unhandled text
    // has set deliver above.
    if (!d.deliver)
        return;
    if (senderUnnamed) {
        d.reply = Wire::StatTag + Wire::NotConnectedChangeName;
        d.line.clear();
    }
    // -1 is no slot's number, so a reply meant for a sender who has gone is not addressed to
    // whoever holds his slot now.
    m_context.outboxes.DeliverToSlots(senderStillThere ? d.sender : -1, d.reply, d.line);
}
