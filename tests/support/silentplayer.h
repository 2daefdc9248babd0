#pragma once

#include "common/core/waveplayer.h"

// A wake-up sound device that plays nothing and keeps nothing, for runs that
// go on for long (fuzzing, benchmarks) where only the code behind it counts.
class SilentPlayer final : public WavePlayer
{
public:
    void setFileName(const QString &) override {}
    void open() override {}
    void close() override {}
    void rewind() override {}
    void play() override {}
};
