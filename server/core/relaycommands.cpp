#include "server/core/relaycommands.h"

#include "common/core/waveplayer.h"
#include "common/net/protocol.h"
#include "server/core/dispatcher.h"
#include "server/core/outboxes.h"
#include "server/core/serverpane.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

namespace {

const QString kAll = QStringLiteral("all");
const QString kServer = QStringLiteral("server");

} // namespace

RelayCommands::RelayCommands(ServerContext &context, Dispatcher &dispatcher)
    : m_context(context)
    , m_dispatcher(dispatcher)
{
}

void RelayCommands::HandleWakeUp(Dispatch &d)
{
    d.handled = true;
    const QString target = d.message.mid(Wire::WakeUp.size()).toLower();
    if (target == kServer) {
        if (m_context.settings.SoundOn == u"1")
            m_context.player.playFile(m_context.settings.WakeUpSoundFile);
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** Received Wakeup Call."));
    }
    if (target == kAll) {
        d.line = Wire::WakeUp;
        d.deliver = true;
        return;
    }
    for (int slot : m_context.slotTable.findByName(target, Qt::CaseInsensitive))
        m_context.outboxes.sendDirect(slot, Wire::WakeUp);
}

void RelayCommands::HandleFileRequest(Dispatch &d)
{
    d.handled = true;
    const SlotTable &slots = m_context.slotTable;
    const QString target = d.message.mid(Wire::FileSendRequest.size()).toLower();
    const QList<int> found = slots.findByName(target, Qt::CaseInsensitive);
    const QString &from = slots.at(d.sender).name;
    for (int slot : found) {
        m_context.outboxes.sendDirect(slot, Wire::FileOfferTag + slots.at(d.sender).address);
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** File Send From ") + from
                                                    + QStringLiteral(" to ") + slots.at(slot).name + u'.');
    }
    if (found.isEmpty()) {
        d.reply = Wire::NoSuchFileUserTag + QStringLiteral("*** User ") + target
                  + QStringLiteral(" Does Not Exist, File Send Canceled.");
        d.deliver = true;
    }
}

bool RelayCommands::checkUsersToBeep()
{
    if (m_context.slotTable.slotCount() > 0)
        return true;
    m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::ServerMessage),
                                 QStringLiteral("*** No Users To Beep"));
    return false;
}

void RelayCommands::sendWakey(const QString &target)
{
    const QString wakey = Wire::WakeUp + target;
    m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::ServerMessage),
                                 QStringLiteral("*** Sent Wake Up Call"));
    m_dispatcher.ProcessClientData(wakey, 0, DispatchOrigin::ServerControls);
}

bool RelayCommands::sendPrivateMessage(const QString &recipient, const QString &contents)
{
    const int slot = m_context.slotTable.firstByName(recipient, Qt::CaseInsensitive);
    if (!slot) {
        m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::ServerMessage),
                                     QStringLiteral("User ") + recipient + QStringLiteral(" Does Not Exist."));
        return false;
    }
    m_context.outboxes.sendDirect(slot, Wire::PrivateMsgTag + QStringLiteral("Msg From Server : ") + contents);
    m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::Message),
                                 QStringLiteral("Msg To ") + recipient + QStringLiteral(": ") + contents);
    return true;
}
