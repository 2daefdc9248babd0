#pragma once

#include "common/core/waveplayer.h"

#include <QObject>
#include <QString>

class QSoundEffect;

// The main window's wave player. A QSoundEffect plays in the background, so
// play() returns at once. No audio device, a missing file or one that is not
// a wave: nothing is heard and nothing is said.
//
// The audio back end is first touched by open(), so a program that never
// plays a sound never connects to the sound server.
class SoundPlayer : public QObject, public WavePlayer
{
    Q_OBJECT

public:
    explicit SoundPlayer(QObject *parent = nullptr);

    void setFileName(const QString &path) override;
    void open() override;
    void close() override;
    void rewind() override;
    void play() override;

    QString fileName() const { return m_fileName; }

private:
    QSoundEffect *m_effect = nullptr;
    QString m_fileName;
    bool m_opened = false;
};
