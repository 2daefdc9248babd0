/*
 * Builds the server's parts and joins them by signals: client text, continued chat and departures
 * go from the chat service to the dispatcher, and the outboxes' finished rounds are passed on as
 * the core's own signal. It also loads the ban list and saves it after each change.
 */
#include "server/core/servercore.h"

#include "common/net/protocol.h"
#include "server/core/servertexts.h"
#include "server/settings/banfile.h"

// Members are built in the order the header declares them, not the order written here. Parts that
// use others come after them, and m_context must precede the dispatcher and the controls, so keep
// that order when adding a member.
ServerCore::ServerCore(ServerSettings &settings, PaneSink &pane, WavePlayer &player, const ServerLimits &limits,
                       QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_panel(m_slots, settings)
    , m_pane(pane, settings)
    , m_outboxes(m_slots, m_limits)
    , m_server(settings, m_slots, m_outboxes, m_pane, m_panel, m_bans, m_limits)
    , m_recentChat(settings)
    , m_context{settings, m_slots, m_outboxes, m_pane, m_panel, m_bans, m_server, player, m_limits, m_recentChat}
    , m_dispatcher(m_context)
    , m_controls(m_context, m_dispatcher)
    , m_users(m_slots, m_panel)
{
    connect(&m_server, &ChatServer::clientData, this,
            [this](int slot, const QString &text) { m_dispatcher.ProcessClientData(text, slot); });
    connect(&m_server, &ChatServer::chatContinued, this,
            [this](int slot, const QString &text) { m_dispatcher.continueChat(text, slot); });
    connect(&m_outboxes, &Outboxes::roundWritten, this, &ServerCore::deliveryRoundWritten);
    // The slot number is dropped because userLeft goes by name.
    connect(&m_server, &ChatServer::clientLeaving, this,
            [this](int, const QString &name) { m_dispatcher.userLeft(name); });
}

ServerCore::~ServerCore() = default;

void ServerCore::startOrStop()
{
    if (m_panel.isShown(PanelState::Picture::StartPic))
        m_server.start();
    else if (m_panel.isShown(PanelState::Picture::StopPic))
        m_server.stop();
}

bool ServerCore::isIdle() const
{
    return m_outboxes.isIdle() && m_dispatcher.suspendedCount() == 0;
}

// A second call would add a second connection, and each change would then be written to both
// paths.
void ServerCore::keepBansIn(const QString &path)
{
    const auto tell = [this](const QString &line) { m_pane.ShowLine(TextRole::Stat, Wire::StatTag + line); };
    const BanFile::ReadResult read = BanFile::read(path);
    if (!read.error.isEmpty())
        tell(ServerText::bansNotRead(path, read.error));
    else if (read.unreadLines > 0)
        tell(ServerText::banLinesLeftOut(read.unreadLines, path));
    // Restored before the connection below exists, so loading does not itself write the file.
    m_bans.restore(read.bans);
    // A file that could not be read is not overwritten by what little the
    // list holds until the operator bans or lifts a ban himself.
    connect(&m_bans, &BanList::changed, this, [this, path, tell] {
        const PositionalFile::WriteResult written = BanFile::write(path, m_bans.bans());
        if (!written.ok)
            tell(ServerText::bansNotSaved(path, written.error));
    });
}
