#pragma once

#include "common/core/bgr.h"

// How well text reads on what it is drawn on, as the web's accessibility
// guidelines measure it: from 1 (the same colour) to 21 (black on white).
namespace Contrast {

// Text drawn on a backdrop the program chose itself keeps at least this
// ratio, the guidelines' level for ordinary text.
inline constexpr double kMinTextRatio = 4.5;

// The relative luminance of a colour: 0 for black, 1 for white.
double relativeLuminance(Bgr colour);

// The contrast ratio of two colours, the lighter's luminance over the
// darker's, each with a little flare added; the order does not matter.
double ratio(Bgr a, Bgr b);

} // namespace Contrast
