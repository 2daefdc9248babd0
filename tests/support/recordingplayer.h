#pragma once

#include "common/core/waveplayer.h"

#include <QStringList>

#include <functional>

// A wake-up sound device that plays nothing and records every command it is
// given, in the multimedia control's words: "Close", "File:" + path, "Open",
// "Prev", "Play".
class RecordingPlayer : public WavePlayer
{
public:
    void setFileName(const QString &path) override { record(QStringLiteral("File:") + path); }
    void open() override { record(QStringLiteral("Open")); }
    void close() override { record(QStringLiteral("Close")); }
    void rewind() override { record(QStringLiteral("Prev")); }
    void play() override { record(QStringLiteral("Play")); }

    QStringList commands;
    // Runs before each command is recorded, to see what had happened by then.
    std::function<void()> onCommand;

private:
    void record(const QString &command)
    {
        if (onCommand)
            onCommand();
        commands.append(command);
    }
};
