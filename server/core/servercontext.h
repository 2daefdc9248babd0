#pragma once

class BanList;
class ChatServer;
class Outboxes;
class PanelState;
class RecentChat;
class ServerPane;
class ServerSettings;
class SlotTable;
class WavePlayer;
struct ServerLimits;

// The parts of the server core that the command handlers and the operator's
// controls work with. The server core owns them all; the others only borrow
// them. Nothing here knows the dispatcher.
struct ServerContext
{
    ServerSettings &settings;
    SlotTable &slotTable;
    Outboxes &outboxes;
    ServerPane &pane;
    PanelState &panel;
    BanList &bans;
    ChatServer &server;
    WavePlayer &player;
    const ServerLimits &limits;
    // The last public lines, for those who join late.
    RecentChat &recentChat;
};
