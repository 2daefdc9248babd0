#include "server/core/operatorcommands.h"

#include "common/net/protocol.h"
#include "server/core/dispatcher.h"
#include "server/core/kickjob.h"
#include "server/core/panelstate.h"
#include "server/core/serverpane.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

using Picture = PanelState::Picture;

OperatorCommands::OperatorCommands(ServerContext &context, Dispatcher &dispatcher)
    : m_context(context)
    , m_dispatcher(dispatcher)
{
}

void OperatorCommands::HandleOp(Dispatch &d)
{
    d.handled = true;
    d.deliver = true;
    if (m_context.settings.OperatorsEnabled != u"1") {
        d.reply = Wire::StatTag + Wire::OperatorStatusNotAvailable;
        return;
    }
    SlotTable &slots = m_context.slotTable;
    const QString &name = slots.at(d.sender).name;
    const QString password = d.message.mid(Wire::OpPrefix.size());
    if (password != m_context.settings.OperatorPassword) {
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** User ") + name
                                                    + QStringLiteral(" Submitted Incorrect Operator Password."));
        d.reply = Wire::StatTag + Wire::WrongOperatorPassword;
        return;
    }
    slots.setStatus(d.sender, SlotStatus::Op);
    d.reply = Wire::OpGrantedTag;
    d.line = Wire::StatTag + QStringLiteral("*** ") + name + QStringLiteral(" Has Been Given Operator Status.");
    m_context.pane.ShowLine(TextRole::Stat, d.line);
    slots.setNameColour(d.sender, m_context.settings.colour(ServerSettings::Colour::Operator));
}

void OperatorCommands::HandleKick(Dispatch &d)
{
    remove(d, Removal::Kick, d.message.mid(Wire::KickPrefix.size()));
}

void OperatorCommands::HandleBan(Dispatch &d)
{
    remove(d, Removal::Ban, d.message.mid(Wire::BanPrefix.size()));
}

void OperatorCommands::remove(Dispatch &d, Removal kind, const QString &target)
{
    const SlotTable &slots = m_context.slotTable;
    if (slots.at(d.sender).status != SlotStatus::Op) {
        const QString attempt = kind == Removal::Kick ? QStringLiteral(" Attempted To Kick User ")
                                                      : QStringLiteral(" Attempted To Ban User ");
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** NonOp ") + slots.at(d.sender).name
                                                    + attempt + target + u'.');
        d.reply = Wire::StatTag + Wire::NoOperatorStatus;
        d.handled = true;
        d.deliver = true;
        return;
    }
    auto *job = new KickJob(kind == Removal::Kick ? KickJob::Kind::Kick : KickJob::Kind::Ban, std::move(d), target,
                            m_context, m_dispatcher);
    // The record now belongs to the job; this dispatch ends with it.
    d = Dispatch();
    d.suspended = true;
    job->begin();
}

void OperatorCommands::relayStatus(Dispatch &d)
{
    d.reply = Wire::OpLostTag;
    d.line = d.message;
    m_context.pane.ShowLine(TextRole::Stat, d.message);
    d.handled = true;
    d.deliver = true;
}

int OperatorCommands::selectedUser() const
{
    const SlotTable &slots = m_context.slotTable;
    const int slot = m_context.panel.selectedSlot();
    if (!slots.isClientSlot(slot) || slots.at(slot).name == Wire::FreeSlotName)
        return 0;
    return slot;
}

void OperatorCommands::kickSelected()
{
    if (const int slot = selectedUser())
        m_dispatcher.ProcessClientData(Wire::KickPrefix + m_context.slotTable.at(slot).name, 0,
                                       DispatchOrigin::ServerControls);
}

void OperatorCommands::banSelected()
{
    if (const int slot = selectedUser())
        m_dispatcher.ProcessClientData(Wire::BanPrefix + m_context.slotTable.at(slot).name, 0,
                                       DispatchOrigin::ServerControls);
}

void OperatorCommands::opSelected()
{
    const int slot = selectedUser();
    if (!slot)
        return;
    if (m_context.settings.OperatorsEnabled != u"1") {
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** Operator Status Not Available"));
        return;
    }
    m_context.panel.setShown(Picture::OpPic, false);
    m_context.panel.setShown(Picture::DeopPic, true);
    m_dispatcher.ProcessClientData(Wire::OpPrefix + m_context.settings.OperatorPassword, slot,
                                   DispatchOrigin::ServerControls);
}

void OperatorCommands::deopSelected()
{
    const int slot = selectedUser();
    if (!slot)
        return;
    SlotTable &slots = m_context.slotTable;
    // A client that has not taken a name has no status to lose; making him
    // "NonOp" would let him chat as "Connecting" without ever taking a name.
    // Deop can still be showing when he is selected (a connecting user's
    // colour leaves the buttons as they were).
    if (slots.at(slot).status == SlotStatus::Connecting)
        return;
    m_context.panel.setShown(Picture::OpPic, true);
    m_context.panel.setShown(Picture::DeopPic, false);
    slots.setNameColour(slot, m_context.settings.colour(ServerSettings::Colour::NormalUser));
    slots.setStatus(slot, SlotStatus::NonOp);
    m_dispatcher.ProcessClientData(Wire::StatTag + QStringLiteral("*** ") + slots.at(slot).name
                                       + QStringLiteral(" Has Lost Operator Status."),
                                   slot, DispatchOrigin::DeopControl);
}
