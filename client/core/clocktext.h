#pragma once

#include <QString>

namespace ClockText {

// The current local time of day in the system locale's long time format,
// without the time zone ("14:05:09", "2:05:09 PM"), for the session lines.
QString timeOfDay();

} // namespace ClockText
