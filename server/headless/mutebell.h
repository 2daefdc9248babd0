#pragma once

#include "common/core/waveplayer.h"

// A server without a window has no one beside it to hear the wake-up bell.
class MuteBell : public WavePlayer
{
public:
    void setFileName(const QString &) override {}
    void open() override {}
    void close() override {}
    void rewind() override {}
    void play() override {}
};
