#pragma once

#include "common/io/chatlog.h"
#include "common/io/positionalfile.h"

#include <QString>

// The client's settings that setup.cfg has no line for, kept in
// "parlino.ini" beside it (see IniSettings). Every member starts at its safe
// default; load() replaces only what the file holds in range.
class ClientPreferences
{
public:
    static inline const QString FileName = QStringLiteral("parlino.ini");

    // All defaults, then whatever the file holds; a missing or unreadable
    // file leaves the defaults.
    void load(const QString &path);

    // Writes every member.
    PositionalFile::WriteResult save(const QString &path) const;

    bool operator==(const ClientPreferences &) const = default;

    // How far each chat log may grow before it is set aside.
    ChatLog::LogBound logBound;

    // How much of the new chat lines a screen reader is told (Announcer's
    // levels): 0 nothing but the results of the user's own actions, 1 all
    // but the chat of others, 2 every line but the user's own words.
    static constexpr int kReadAloudNothing = 0;
    static constexpr int kReadAloudEverything = 2;
    int readAloud = kReadAloudEverything;
};
