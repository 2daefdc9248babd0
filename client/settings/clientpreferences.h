#pragma once

#include "common/io/chatlog.h"
#include "common/io/positionalfile.h"

#include <QSize>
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

    // The desktop is told of private messages, mentions, wake-up calls, file
    // offers and game invitations that arrive while the window is not the
    // active one.
    bool notifications = true;
    // ... naming only who sent them and what kind they are, never the text,
    // for a screen others can see.
    bool notifySenderOnly = false;

    // Words besides the user's own name that make a line stand out and, in a
    // server session, reach the desktop: separated by commas.
    static constexpr int kMaxHighlightWordsLength = 512;
    QString highlightWords;

    // The list of users beside the chat in a server session.
    bool showUserList = true;

    // The time each line arrived, in a margin beside the pane; and, when
    // asked for as well, in front of each line written to the chat logs.
    bool paneTimeStamps = false;
    bool logTimeStamps = false;

    // The main window's size when it was last closed; an empty size opens it
    // at its first size.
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
