#pragma once

#include "fuzz/support/fuzzapp.h"
#include "fuzz/support/records.h"

#include <cstddef>
#include <cstdint>

// One fuzz input as a script for a rig: the first record sets the rig up,
// start() brings it to life over loopback, every further record is a step
// for run(), and finish(), where the rig has one, ends it and checks what
// must hold at the end.
template<typename Rig>
int runScript(const std::uint8_t *data, std::size_t size, const char *whenStartFails)
{
    FuzzApp::ensureApplication();
    QList<Record> records = Records::split(data, size);
    const QByteArray setup = records.isEmpty() ? QByteArray() : records.takeFirst().whole;
    Rig rig(setup);
    FUZZ_CHECK(rig.start(), whenStartFails);
    for (const Record &record : std::as_const(records))
        rig.run(record);
    if constexpr (requires { rig.finish(); })
        rig.finish();
    return 0;
}
