#include "common/ui/soundplayer.h"

#include "common/io/paths.h"

#include <QSoundEffect>
#include <QUrl>

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{
}

void SoundPlayer::setFileName(const QString &path)
{
    m_fileName = path;
}

void SoundPlayer::open()
{
    m_opened = Paths::fileExists(m_fileName);
    if (!m_opened)
        return;
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    // Loading runs in the background; a play() that comes first waits for it
    // inside QSoundEffect, not here.
    m_effect->setSource(QUrl::fromLocalFile(m_fileName));
}

void SoundPlayer::close()
{
    if (m_effect)
        m_effect->stop();
    m_opened = false;
}

void SoundPlayer::rewind()
{
    // A sound effect always starts from its beginning; stopping is the rewind.
    if (m_effect)
        m_effect->stop();
}

void SoundPlayer::play()
{
    if (m_opened && m_effect)
        m_effect->play();
}
