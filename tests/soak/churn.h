#pragma once

#include "tests/soak/soaktarget.h"

// Clients that connect, take a name and drop their connection with a reset,
// many at once, over and over. Afterwards the server must hold exactly what
// it held before: the same open files, no user left over in its list, free
// slots taken again lowest first, and a newcomer welcomed at once.
struct ChurnOptions
{
    int cycles = 1000; // connect, name, reset
    int parallel = 50; // clients at it at once
    // After every this many named cycles, one more cycle resets right after
    // the welcome, before taking a name.
    int unnamedEvery = 10;
};

int runChurn(const SoakTarget &target, const ChurnOptions &options);
