#pragma once

#include "tests/soak/soakwire.h"

#include <string>
#include <sys/types.h>

// The server a soak runs against: how to talk to it, where it listens, its
// process (for /proc) and its name in the report.
struct SoakTarget
{
    const SoakWire &wire;
    unsigned port = 0;
    pid_t pid = 0;
    std::string label;
};
