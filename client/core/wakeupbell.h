#pragma once

#include <QElapsedTimer>
#include <QString>

class WavePlayer;

// The sound of received wake-up calls. A call is there to get the user's
// attention, which one ring does; a peer or a server can send calls as fast
// as the network carries them, and a bell for each would make the computer
// unusable while they come. So the bell rings at most once every
// kMinRingIntervalMs, whoever sends and however many; every call is still
// shown in the pane.
class WakeUpBell
{
public:
    // A few seconds: longer than the default bell (1.2 s) takes to sound,
    // short enough that a call after a real pause always rings.
    static constexpr int kMinRingIntervalMs = 3000;

    // The player may be null: nothing rings.
    explicit WakeUpBell(WavePlayer *player, int minIntervalMs = kMinRingIntervalMs);

    // Plays the sound, unless the last ring began less than the interval
    // ago. True when it rang.
    bool ring(const QString &soundFile);

private:
    WavePlayer *m_player;
    int m_minIntervalMs;
    QElapsedTimer m_sinceLastRing; // invalid until the first ring
};
