/*
 * Carries out two client requests that are passed on to other users. Both handlers mark the
 * dispatch as handled and look the target up regardless of case. Lines for named users go straight
 * to the outboxes, while a broadcast or a refusal is left in the Dispatch with deliver set.
 */
#include "server/core/relaycommands.h"

#include "common/core/waveplayer.h"
#include "common/net/protocol.h"
#include "server/core/outboxes.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

namespace {

const QString kAll = QStringLiteral("all");
const QString kServer = QStringLiteral("server");

} // namespace

RelayCommands::RelayCommands(ServerContext &context)
    : m_context(context)
{
}

void RelayCommands::HandleWakeUp(Dispatch &d)
{
    d.handled = true;
    const QString target = d.argument.toLower();
    if (target == kServer) {
        if (m_context.settings.SoundOn == u"1")
            m_context.player.playFile(m_context.settings.WakeUpSoundFile);
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::ReceivedWakeUpCall);
    }
    // The "server" case does not return, so a user who bears that name is still reached by the
    // loop below.
    if (target == kAll) {
        d.line = Wire::WakeUp;
        d.deliver = true;
        // Returning here keeps a user named "all" from being called a second time.
        return;
    }
    for (int slot : m_context.slotTable.findByName(target, Qt::CaseInsensitive))
        m_context.outboxes.sendDirect(slot, Wire::WakeUp);
}

void RelayCommands::HandleFileRequest(Dispatch &d)
{
    d.handled = true;
    const SlotTable &slots = m_context.slotTable;
    const QString target = d.argument.toLower();
    const QList<int> found = slots.findByName(target, Qt::CaseInsensitive);
    const QString &from = slots.at(d.sender).name;
    // Two users of the same name both get the offer, and the pane shows a line for each.
    for (int slot : found) {
        m_context.outboxes.sendDirect(slot, Wire::FileOfferTag + slots.at(d.sender).address);
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + ServerText::fileSend(from, slots.at(slot).name));
    }
    if (found.isEmpty()) {
        d.reply = Wire::NoSuchFileUserTag + ServerText::noSuchFileUser(target);
        d.deliver = true;
    }
}
