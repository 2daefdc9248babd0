#pragma once

#include "common/core/waveplayer.h"

#include <QStringList>

#include <functional>

// A wave player that records its commands: "Close", "File:" + path, "Open",
// "Prev", "Play". onCommand runs before each is recorded.
class RecordingWavePlayer : public WavePlayer
{
public:
    void setFileName(const QString &path) override { record(QStringLiteral("File:") + path); }
    void open() override { record(QStringLiteral("Open")); }
    void close() override { record(QStringLiteral("Close")); }
    void rewind() override { record(QStringLiteral("Prev")); }
    void play() override { record(QStringLiteral("Play")); }

    QStringList commands;
    std::function<void()> onCommand;

private:
    void record(const QString &command)
    {
        if (onCommand)
            onCommand();
        commands.append(command);
    }
};
