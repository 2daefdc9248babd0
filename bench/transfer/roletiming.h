#pragma once

#include "client/transfer/core/transfertiming.h"

// The time limits of the measured ends. Only the data phase is timed, so the
// pause before each announcement is cut to a few milliseconds; the limits on
// the other side stay as the program has them.
namespace RoleTiming {

constexpr int kAnnouncementDelayMs = 5;

// How long one end may run before it gives up on its own: longer than any
// transfer the driver asks for, shorter than the driver's own patience.
constexpr int kRoleLimitMs = 15 * 60 * 1000;

inline TransferTiming transferTiming()
{
    TransferTiming timing;
    timing.announcementDelayMs = kAnnouncementDelayMs;
    return timing;
}

} // namespace RoleTiming
