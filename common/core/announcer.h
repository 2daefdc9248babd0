#pragma once

#include "common/core/panesink.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// What a listening user hears of the chat while the focus stays where they
// type: each new line of the pane, shaped to be spoken, once, paced so that
// one announcement is not cut off by the next.
//
// A screen reader speaks one announcement at a time and drops the rest of
// the one it was speaking when a new one comes. So the first line is said at
// once, and while it is being said (for as long as a screen reader at its
// usual rate takes to say it) later lines wait. When it ends, up to
// kMaxJoinedLines waiting lines are said together; more than that (a burst
// of joins, a flood) are summed up as their count and the newest line, so
// the user is never kept listening to a backlog.
//
// The window shows each announcement where the screen reader reads it (see
// Announcement); this class only decides what is said and when.
class Announcer : public QObject
{
    Q_OBJECT

public:
    // How much is said, the user's choice.
    enum class Level {
        Nothing = 0,    // only what the user's own actions lead to (a kick, an unban)
        AllButChat = 1, // news and private messages, not the chat of others
        Everything = 2, // every new line but the user's own words
    };
    static constexpr Level kDefaultLevel = Level::Everything;

    // A screen reader at its default rate says about 16 characters a second.
    static constexpr int kMsPerCharacter = 60;
    // Time for the voice to start and the pause after an announcement.
    static constexpr int kLeadInMs = 500;
    // Waiting lines said together in one announcement; more are summed up.
    static constexpr int kMaxJoinedLines = 3;
    // The longest text said of one line: a line of the longest message the
    // protocol carries would be read for half an hour. The pane holds it all.
    static constexpr int kMaxSpokenCharacters = 200;

    explicit Announcer(QObject *parent = nullptr);

    void setLevel(Level level);
    Level level() const { return m_level; }

    // Whether anyone listens. While nobody does, nothing is kept or said.
    void setListening(bool listening);
    bool isListening() const { return m_listening; }

    // A whole line that reached the pane, without its CR LF.
    void lineShown(LineTopic topic, const QString &line);
    // The result of something the user did that the pane does not show
    // ("Unbanned 10.0.0.7"); said whatever the level.
    void say(const QString &text);

    // The line as it is said: without the "*** " of status lines, a chat
    // line's "<alice> hi" as "alice says hi", at most kMaxSpokenCharacters.
    // Empty when nothing is worth saying.
    static QString spokenForm(LineTopic topic, const QString &line);

    // How long an announcement of `text` keeps the voice busy.
    static int speakingTimeMs(const QString &text);

    bool isSpeaking() const { return m_speaking.isActive(); }
    int waitingLines() const { return m_waitingCount; }

Q_SIGNALS:
    // Say this now.
    void announcement(const QString &text);

private:
    bool wanted(LineTopic topic) const;
    void enqueue(const QString &text);
    void present(const QString &text);
    void speakingEnded();

    Level m_level = kDefaultLevel;
    bool m_listening = false;
    QTimer m_speaking;
    // The lines waiting while one is said: how many, and the newest few.
    int m_waitingCount = 0;
    QStringList m_waiting;
};
