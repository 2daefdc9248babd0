/*
 * Plays the wake-up sound and drops calls that come too soon.
 */
#include "client/core/wakeupbell.h"

#include "common/core/waveplayer.h"

WakeUpBell::WakeUpBell(WavePlayer *player, int minIntervalMs)
    : m_player(player)
    , m_minIntervalMs(minIntervalMs)
{
}

bool WakeUpBell::ring(const QString &soundFile)
{
    if (!m_player)
        return false;
    if (m_sinceLastRing.isValid() && m_sinceLastRing.elapsed() < m_minIntervalMs)
        return false;
    // Dropped calls return before this restart, so a steady flood cannot silence the bell.
    m_sinceLastRing.start();
    m_player->playFile(soundFile);
    return true;
}
