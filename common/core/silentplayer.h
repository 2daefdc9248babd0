#pragma once

#include "common/core/waveplayer.h"

// A wake-up sound device that plays nothing and keeps nothing: the server
// without a window has no one beside it to hear the bell, and long runs
// (fuzzing, benchmarks) want only the code behind it.
class SilentPlayer final : public WavePlayer
{
public:
    void setFileName(const QString &) override {}
    void open() override {}
    void close() override {}
    void rewind() override {}
    void play() override {}
};
