#pragma once

#include "server/core/banlist.h"
#include "server/core/chatserver.h"
#include "server/core/dispatcher.h"
#include "server/core/outboxes.h"
#include "server/core/panelstate.h"
#include "server/core/recentchat.h"
#include "server/core/servercontext.h"
#include "server/core/servercontrols.h"
#include "server/core/serverlimits.h"
#include "server/core/serverpane.h"
#include "server/core/shownusers.h"
#include "server/core/slottable.h"

#include <QObject>

class PaneSink;
class ServerSettings;
class WavePlayer;

// The whole chat server without its window: the slot table, the ban list,
// the panel state, the outboxes, the chat service, the dispatcher and the
// operator's controls, wired together. ServerProgram creates one; the window
// reads the users through users() and the toolbar through panel(), hands
// the operator's actions (bans included) to controls(), and never touches a
// slot's connection; everything it shows in the pane arrives through the
// PaneSink.
//
// Data flows one way. The chat service hands each client message and each
// leave notice up by signal; the core passes them to the dispatcher. The
// window's actions go to ServerControls, which hands the commands among them
// to the dispatcher. The dispatcher runs its handlers, which work on the
// parts below (ServerContext) and deliver through the outboxes; none of them
// knows the dispatcher, the controls or the core.
//
// The settings record, the pane and the player belong to the caller and
// must outlive the core. The core reads the settings each time it needs one,
// so changes made by the dialogs apply from then on (port and user limit at
// the next start).
class ServerCore : public QObject
{
    Q_OBJECT

public:
    ServerCore(ServerSettings &settings, PaneSink &pane, WavePlayer &player, const ServerLimits &limits = {},
               QObject *parent = nullptr);
    ~ServerCore() override;

    ChatServer &chatServer() { return m_server; }
    SlotTable &slotTable() { return m_slots; }
    BanList &banList() { return m_bans; }
    PanelState &panel() { return m_panel; }
    Outboxes &outboxes() { return m_outboxes; }
    Dispatcher &dispatcher() { return m_dispatcher; }
    ServerPane &pane() { return m_pane; }
    // What the operator does from the window or the console.
    ServerControls &controls() { return m_controls; }
    // The users as the window reads them.
    ShownUsers &users() { return m_users; }
    const ServerLimits &limits() const { return m_limits; }

    // "&Start/Stop Server": starts when "Start Server" is shown, else stops
    // when "Shut Server Down" is shown. The start-up prompt is not part of
    // the core: a window that shows it calls chatServer().start() itself
    // once the prompt is confirmed.
    void startOrStop();

    // A message waits to be sent to some client.
    bool isDelivering() const { return !m_outboxes.isIdle(); }

    // Nothing is waiting: no queued message and no kick or ban in progress.
    bool isIdle() const;

    // The ban list is read from `path` (BanFile) and written there whenever
    // a ban is made or lifted, so bans outlast the program. Once, before the
    // service starts; a file that cannot be read or written is told in the
    // pane, and the server goes on with what it has.
    void keepBansIn(const QString &path);

Q_SIGNALS:
    // A round of sends has been written: a moment between deliveries.
    void deliveryRoundWritten();

private:
    ServerLimits m_limits;
    SlotTable m_slots;
    BanList m_bans;
    PanelState m_panel;
    ServerPane m_pane;
    Outboxes m_outboxes;
    ChatServer m_server;
    RecentChat m_recentChat;
    ServerContext m_context;
    Dispatcher m_dispatcher;
    ServerControls m_controls;
    ShownUsers m_users;
};
