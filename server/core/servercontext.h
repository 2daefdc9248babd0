#pragma once

class BanList;
class ChatServer;
class Outboxes;
class PanelState;
class ServerPane;
class ServerSettings;
class SlotTable;
class WavePlayer;
struct ServerLimits;

// The parts of the server core that the command handlers work with. The
// server core owns them all; the handlers only borrow them.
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
};
