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
    connect(m_operator.get(), &OperatorCommands::removalDone, this, &Dispatcher::complete);
}

Dispatcher::~Dispatcher() = default;

int Dispatcher::suspendedCount() const
{
    return m_operator->removalsInProgress();
}

template<typename Handler>
void Dispatcher::forNamedSender(Dispatch &d, Handler handler)
{
    if (m_context.slotTable.at(d.sender).status == SlotStatus::Connecting)
        d.deliver = true;
    else
        handler(d);
}

void Dispatcher::ProcessClientData(const QString &message, int senderSlot, DispatchOrigin origin)
{
    Dispatch d;
    d.message = message;
    d.sender = senderSlot;
    d.origin = origin;
    d.senderGeneration = m_context.slotTable.at(senderSlot).generation;

    const auto anyCase = [&message](const QString &prefix) { return message.startsWith(prefix, Qt::CaseInsensitive); };
    const auto exactly = [&message](const QString &prefix) { return message.startsWith(prefix, Qt::CaseSensitive); };

    // The rest of a chat line is chat, whatever it begins with: the
    // network cut it there, not its sender. No prefix is tested.
    if (origin == DispatchOrigin::ChatContinuation) {
    } else if (origin == DispatchOrigin::DeopControl && anyCase(Wire::StatTag))
        m_operator->relayStatus(d);
    else if (anyCase(Wire::NamesPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_user->HandleNames(x); });
    else if (anyCase(Wire::BanPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_operator->HandleBan(x); });
    else if (anyCase(Wire::CloseNotice) && senderSlot == 0)
        m_user->HandleLeave(d);
    else if (exactly(Wire::FileSendRequest))
        forNamedSender(d, [this](Dispatch &x) { m_relay->HandleFileRequest(x); });
    else if (exactly(Wire::WakeUp))
        forNamedSender(d, [this](Dispatch &x) { m_relay->HandleWakeUp(x); });
    else if (anyCase(Wire::KickPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_operator->HandleKick(x); });
    else if (anyCase(Wire::OpPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_operator->HandleOp(x); });
    else if (anyCase(Wire::MsgPrefix))
        forNamedSender(d, [this](Dispatch &x) { m_user->HandleMsg(x); });
    else if (anyCase(Wire::NickPrefix))
        m_user->HandleNick(d);

    if (!d.suspended)
        complete(d);
    // The dispatch has placed all it will place for now: a round that was
    // to start at once leaves in this pass of the event loop.
    m_context.outboxes.writeStartingRound();
}

void Dispatcher::complete(Dispatch &d)
{
    SlotTable &slots = m_context.slotTable;
    // After a wait the sender's slot may hold a newcomer; he is then one of
    // the others.
    const bool senderStillThere = slots.at(d.sender).generation == d.senderGeneration;
    const bool senderUnnamed = senderStillThere && slots.at(d.sender).status == SlotStatus::Connecting;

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
    if (!d.deliver)
        return;
    if (senderUnnamed) {
        d.reply = Wire::StatTag + Wire::NotConnectedChangeName;
        d.line.clear();
    }
    m_context.outboxes.DeliverToSlots(senderStillThere ? d.sender : -1, d.reply, d.line);
}
