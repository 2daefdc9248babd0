#include "common/ui/contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

// A channel's share of light: the screen's gamma undone.
double linear(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The light reflected off a screen, added to both sides of the ratio.
constexpr double kFlare = 0.05;

} // namespace

double relativeLuminance(Bgr colour)
{
    return 0.2126 * linear(BgrColour::red(colour)) + 0.7152 * linear(BgrColour::green(colour))
           + 0.0722 * linear(BgrColour::blue(colour));
}

double ratio(Bgr a, Bgr b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + kFlare) / (std::min(la, lb) + kFlare);
}

} // namespace Contrast
