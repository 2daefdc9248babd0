#pragma once

#include "common/io/chatlog.h"
#include "common/io/positionalfile.h"

#include <QSize>
#include <QString>

// The server's settings that servcfg.cfg has no line for, kept in
// "parlino-server.ini" beside it (see IniSettings). Every member starts at its
// safe default; load() replaces only what the file holds in range.
class ServerPreferences
{
public:
    static inline const QString FileName = QStringLiteral("parlino-server.ini");

    // Connections one address may hold at once; more are turned away as
    // when the server is full, so one classmate's machine cannot hold every
    // slot. 0, the default, lets in kAutomaticConnectionsPerAddress, enough
    // for a small lab or a terminal server behind one shared address, but
    // never the last two slots of the user limit (the core works it out); a
    // larger lab sets its number, which then holds as it is. Key
    // "ConnectionsPerAddress", 0 to 999.
    static constexpr int kAutomaticConnectionsPerAddress = 10;
    int connectionsPerAddress = 0;

    // The limits on one user's chat rate and wake-up calls (the bounds are in
    // ServerLimits). Off only for load tests, which flood on purpose. Key
    // "FloodLimits", 1 or 0.
    bool floodLimits = true;

    // The port the web page is served on, for browsers on the network (a
    // port of its own beside the chat's); 0, the default, serves no page.
    // Key "Web/Port", 0 to 65535.
    int webPort = 0;

    // Public chat lines replayed, marked as earlier, to each user who has
    // just taken a name. 0, the default: people who speak in a room do not
    // expect later arrivals to read what was said before they came. Key
    // "Web/RecentLines", 0 to kMaxRecentLines.
    static constexpr int kMaxRecentLines = 50;
    int recentLines = 0;

    // All defaults, then whatever the file holds; a missing or unreadable
    // file leaves the defaults.
    void load(const QString &path);

    // Writes every member.
    PositionalFile::WriteResult save(const QString &path) const;

    bool operator==(const ServerPreferences &) const = default;

    // The window's size when it was last closed; an empty size opens it at
    // the size of its layout.
    static constexpr int kMaxWindowSide = 16384;
    QSize windowSize;

    // How far each chat log may grow before it is set aside.
    ChatLog::LogBound logBound;

    // How much of the new chat lines a screen reader is told (Announcer's
    // levels): 0 nothing but the results of the user's own actions, 1 all
    // but the chat of others, 2 every line but the user's own words.
    static constexpr int kReadAloudNothing = 0;
    static constexpr int kReadAloudEverything = 2;
    int readAloud = kReadAloudEverything;
};
