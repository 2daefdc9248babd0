/*
 * Turns the operator's window actions into work on the server. The user panel's buttons first ask
 * selectedUser for a slot, do nothing on 0, and otherwise hand the command to the dispatcher.
 * Private messages and chat lines skip the dispatcher: they go to the outboxes from here, so this
 * code also writes their pane lines.
 */
#include "server/core/servercontrols.h"

#include "common/net/protocol.h"
#include "common/net/sendabletext.h"
#include "server/core/banlist.h"
#include "server/core/dispatcher.h"
#include "server/core/outboxes.h"
#include "server/core/panelstate.h"
#include "server/core/recentchat.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

using Picture = PanelState::Picture;

ServerControls::ServerControls(ServerContext &context, Dispatcher &dispatcher)
    : m_context(context)
    , m_dispatcher(dispatcher)
{
}

// The selection can be -1 or a slot that was freed later, so the range test must come before the
// table is read. 0 can mean "nobody" because client slots count from 1.
int ServerControls::selectedUser() const
{
    const SlotTable &slots = m_context.slotTable;
    const int slot = m_context.panel.selectedSlot();
    if (!slots.isClientSlot(slot) || slots.at(slot).name == Wire::FreeSlotName)
        return 0;
    return slot;
}

void ServerControls::kickSelected()
{
    if (const int slot = selectedUser())
        m_dispatcher.kickUser(m_context.slotTable.at(slot).name);
}

void ServerControls::banSelected()
{
    if (const int slot = selectedUser())
        m_dispatcher.banUser(m_context.slotTable.at(slot).name);
}

void ServerControls::opSelected()
{
    const int slot = selectedUser();
    if (!slot)
        return;
    if (!m_context.settings.operatorsAvailable()) {
        // Off, or asked for with a password anyone could guess: then the
        // line says so, and where to choose another.
        const QString why = m_context.settings.operatorsOffLine(ServerSettings::EditedIn::OptionsDialog);
        // An empty reason falls back to the general "not available" line; the pictures stay
        // unchanged either way.
        m_context.pane.ShowLine(TextRole::Stat,
                                Wire::StatTag + (why.isEmpty() ? ServerText::OperatorStatusNotAvailable : why));
        return;
    }
    // The two pictures share one place in the panel, so they are switched as a pair; showing both
    // would make them overlap.
    m_context.panel.setShown(Picture::OpPic, false);
    m_context.panel.setShown(Picture::DeopPic, true);
    m_dispatcher.grantOperator(slot);
}

void ServerControls::deopSelected()
{
    const int slot = selectedUser();
    if (!slot)
        return;
    // A client that has not taken a name has no status to lose; making him
    // "NonOp" would let him chat as "Connecting" without ever taking a name.
    // Deop can still be showing when he is selected (a connecting user's
    // colour leaves the buttons as they were).
    if (m_context.slotTable.at(slot).status == SlotStatus::Connecting)
        return;
    m_context.panel.setShown(Picture::OpPic, true);
    m_context.panel.setShown(Picture::DeopPic, false);
    m_dispatcher.revokeOperator(slot);
}

bool ServerControls::checkUsersToBeep()
{
    // Slots that have been freed still count, so this can be true when nobody is connected.
    if (m_context.slotTable.slotCount() > 0)
        return true;
    m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::ServerMessage),
                                 ServerText::NoUsersToBeep);
    return false;
}

void ServerControls::sendWakey(const QString &target)
{
    // Shown before the call goes out, so for the target "server" it stands above the line that
    // HandleWakeUp writes. It also appears when the target is empty.
    m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::ServerMessage),
                                 ServerText::SentWakeUpCall);
    m_dispatcher.wakeUp(target);
}

bool ServerControls::sendPrivateMessage(const QString &recipient, const QString &contents)
{
    // 0 means no match. Only the first match gets the message, unlike a wake-up call, which goes
    // to every user of the name.
    const int slot = m_context.slotTable.firstByName(recipient, Qt::CaseInsensitive);
    if (!slot) {
        m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::ServerMessage),
                                     ServerText::noSuchUserForOperator(recipient));
        return false;
    }
    m_context.outboxes.sendDirect(slot, Wire::PrivateMsgTag + ServerText::privateToUser(Wire::ServerName, contents));
    m_context.pane.showPlainLine(m_context.settings.colour(ServerSettings::Colour::Message),
                                 ServerText::privateSentByOperator(recipient, contents));
    return true;
}

bool ServerControls::sendOperatorLine(const QString &text)
{
    // Tested before anything is sent, shown or recorded, so a refused line leaves no trace but the
    // notice.
    if (const QString unsendable = SendableText::unsendable(text); !unsendable.isEmpty()) {
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + SendableText::NotSent.arg(unsendable));
        return false;
    }
    const QString line = Wire::TextTag + ServerText::chatPrefix(Wire::ServerName) + text;
    // -1 is no slot's number: the operator's line comes from no client.
    m_context.outboxes.DeliverToSlots(-1, QString(), line);
    m_context.pane.ShowLine(TextRole::MYText, line);
    // Name and bare text are stored, not `line`, because earlierLine adds the tag and the brackets
    // itself: "hi" said at 14:05 replays as "[earlier 14:05] <Server> hi".
    m_context.recentChat.record(QStringLiteral("Server"), text);
    return true;
}

// The Op and Deop pictures follow the selected name's colour, so names left in old colours would
// no longer be matched to a status when clicked.
void ServerControls::recolourUsers()
{
    using C = ServerSettings::Colour;
    SlotTable &slots = m_context.slotTable;
    for (int i = 1; i <= slots.slotCount(); ++i) {
        // There is no default case: a status added to SlotStatus keeps its old colour until it
        // gets a case here.
        switch (slots.at(i).status) {
        case SlotStatus::Op: slots.setNameColour(i, m_context.settings.colour(C::Operator)); break;
        case SlotStatus::Connecting: slots.setNameColour(i, m_context.settings.colour(C::ConnectingUser)); break;
        case SlotStatus::NonOp: slots.setNameColour(i, m_context.settings.colour(C::NormalUser)); break;
        }
    }
}

QStringList ServerControls::banListing() const
{
    return m_context.bans.listing();
}

void ServerControls::liftBan(const QString &listingLine)
{
    m_context.bans.liftListed(listingLine);
}
