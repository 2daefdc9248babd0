#pragma once

#include <QString>

// The wake-up sound device, driven by the commands of a multimedia control.
// The window's sound player implements it; tests record the commands.
class WavePlayer
{
public:
    virtual ~WavePlayer() = default;

    virtual void setFileName(const QString &path) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void rewind() = 0; // "Prev": back to the start
    virtual void play() = 0;   // never holds the program up; a bad file is silently nothing

    // The play sequence every wake-up uses: Close, file, Open, Prev, Play.
    void playFile(const QString &path)
    {
        close();
        setFileName(path);
        open();
        rewind();
        play();
    }
};
