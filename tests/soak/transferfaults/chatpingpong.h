#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

class ChatUser;

// Two users chat through the server in turns: one says a numbered line,
// and the other answers once that line has reached both panes (the other
// user's, and the speaker's own as the server's echo). One line at a time is
// under way, so no two messages can meet in one read of a connection, and
// every line must arrive once, in order, within kLineLimitMs.
class ChatPingPong : public QObject
{
    Q_OBJECT

public:
    // Which part of the run a line was said in.
    enum class Phase { Before, During, After };
    static constexpr int kPhases = 3;

    // A line that has not reached both panes after this long is lost.
    static constexpr int kLineLimitMs = 10'000;
    // The pause between a line's arrival and the answer: the chat goes on
    // all the time, at a pace a brisk typist could not keep up.
    static constexpr int kLinePauseMs = 20;

    struct Tally
    {
        int said = 0;
        int arrived = 0;
    };

    ChatPingPong(ChatUser &first, ChatUser &second, QObject *parent = nullptr);
    ~ChatPingPong() override;

    void start();
    // No new line is said after this; the line under way still arrives.
    void stop();
    void setPhase(Phase phase) { m_phase = phase; }

    bool isIdle() const { return m_inFlight.isEmpty(); }
    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    // Lines said in `phase` by the first user (direction 0) or the second (1).
    Tally tally(Phase phase, int direction) const { return m_tally[int(phase)][direction]; }
    Tally total(int direction) const;

private:
    void sayNext();
    void onLine(int reader, const QString &line);
    void onLineLate();
    void fail(const QString &why);

    std::array<ChatUser *, 2> m_users;
    Phase m_phase = Phase::Before;
    bool m_running = false;
    int m_nextSpeaker = 0;
    std::array<int, 2> m_nextNumber{1, 1};    // per speaker: the number of its next line
    std::array<int, 2> m_expectArrival{1, 1}; // per reader: the next line due from the other
    std::array<int, 2> m_expectEcho{1, 1};    // per speaker: the next echo due
    QString m_inFlight;                       // the line under way, as a pane shows it
    bool m_inFlightArrived = false;
    bool m_inFlightEchoed = false;
    QHash<QString, Phase> m_phaseOf; // by "speaker number"
    std::array<std::array<Tally, 2>, kPhases> m_tally{};
    QTimer m_lineLimit;
    QTimer m_pause;
    QString m_failure;
};
