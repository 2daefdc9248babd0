/*
 * Carries out the chat commands that concern users, with the slot table as the source of names and
 * states. Each handler takes its sender or argument from the Dispatch and marks it handled. User
 * lists and private messages go straight to the outboxes, while name changes and departures leave
 * their text in d.line with d.deliver set.
 */
#include "server/core/usercommands.h"

#include "common/net/protocol.h"
#include "server/core/namerules.h"
#include "server/core/outboxes.h"
#include "server/core/panelstate.h"
#include "server/core/recentchat.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

UserCommands::UserCommands(ServerContext &context)
    : m_context(context)
{
}

void UserCommands::HandleNames(Dispatch &d)
{
    SendUserList(d.sender);
    d.handled = true;
}

void UserCommands::SendUserList(int slot)
{
    m_context.outboxes.sendDirect(slot, Wire::StatTag + Wire::CurrentUsersPrefix
                                            + m_context.slotTable.userNames().join(ServerText::UserListSeparator));
}

void UserCommands::HandleMsg(Dispatch &d)
{
    d.handled = true;
    const QString &rest = d.argument;
    // Only the first space splits: "bob hi there" gives the recipient "bob" and the text "hi
    // there".
    const qsizetype space = rest.indexOf(u' ');
    if (space < 0)
        return;
    const QString recipient = rest.left(space);
    const QString text = rest.mid(space + 1);
    const QString &from = m_context.slotTable.at(d.sender).name;

    if (recipient.compare(Wire::ServerName, Qt::CaseInsensitive) == 0) {
        m_context.pane.ShowLine(TextRole::Msg, Wire::PrivateMsgTag + ServerText::privateToServer(from, text));
        return;
    }
    const QString message = Wire::PrivateMsgTag + ServerText::privateToUser(from, text);
    for (int slot : m_context.slotTable.findByName(recipient, Qt::CaseInsensitive))
        m_context.outboxes.sendDirect(slot, message);
}

void UserCommands::HandleNick(Dispatch &d)
{
    SlotTable &slots = m_context.slotTable;
    const int s = d.sender;
    const QString &requested = d.argument;
    // A request for "Alexander" becomes "Alexande", though a refusal still quotes all nine
    // letters.
    const QString name = requested.left(Wire::MaxNameLength);
    d.handled = true;
    d.deliver = true;

    // A name that would pass for someone else is refused as a taken one is.
    if (NameRules::passesForSomeoneElse(name) || !slots.NameIsFree(name)) {
        // Also reached when a user asks for his own name in another case, since NameIsFree counts
        // the asker's slot.
        d.reply = Wire::StatTag + ServerText::nameInUse(requested);
        return;
    }

    // Read before setStatus below, which ends the Connecting state that marks a first name.
    const bool firstName = slots.at(s).status == SlotStatus::Connecting;
    if (firstName) {
        slots.setNameColour(s, m_context.settings.colour(ServerSettings::Colour::NormalUser));
        slots.setStatus(s, SlotStatus::NonOp);
        m_context.panel.selectSlot(s);
        d.line = Wire::StatTag + ServerText::joined(name);
    } else {
        // Built before setName, while the slot still holds the old name.
        d.line = Wire::StatTag + ServerText::changedName(slots.at(s).name, name);
        d.reply = d.line;
    }
    m_context.pane.ShowLine(TextRole::Stat, d.line);
    slots.setName(s, name);
    // Only after setName, so that the list shows the newcomer's own name instead of "Connecting".
    if (firstName) {
        SendUserList(s);
        m_context.recentChat.replayTo(s, m_context.outboxes);
    }
}

void UserCommands::HandleLeave(Dispatch &d)
{
    const QString &name = d.argument;
    d.line = Wire::StatTag + ServerText::left(name);
    m_context.pane.ShowLine(TextRole::Stat, d.line);
    d.handled = true;
    d.deliver = true;
}
