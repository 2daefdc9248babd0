#pragma once

#include "common/io/chatlog.h"
#include "common/io/positionalfile.h"

#include <QString>

// The server's settings that servcfg.cfg has no line for, kept in
// "parlino-server.ini" beside it (see IniSettings). Every member starts at its
// safe default; load() replaces only what the file holds in range.
class ServerPreferences
{
public:
    static inline const QString FileName = QStringLiteral("parlino-server.ini");

    // All defaults, then whatever the file holds; a missing or unreadable
    // file leaves the defaults.
    void load(const QString &path);

    // Writes every member.
    PositionalFile::WriteResult save(const QString &path) const;

    bool operator==(const ServerPreferences &) const = default;

    // How far each chat log may grow before it is set aside.
    ChatLog::LogBound logBound;
};
