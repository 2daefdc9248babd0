#pragma once

#include "common/core/waveplayer.h"

#include <QStringList>

// A wave player for tests: records the commands it is given.
class RecordingPlayer : public WavePlayer
{
public:
    void setFileName(const QString &path) override { commands.append(QStringLiteral("file ") + path); }
    void open() override { commands.append(QStringLiteral("open")); }
    void close() override { commands.append(QStringLiteral("close")); }
    void rewind() override { commands.append(QStringLiteral("rewind")); }
    void play() override { commands.append(QStringLiteral("play")); }

    QStringList commands;
};
