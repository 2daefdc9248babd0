/*
 * Picks the backdrop for a marked line: accentFor() chooses a marking colour, blend() moves the
 * background towards it, and tint() tries blends from strong to faint until every text colour
 * stays readable.
 */
#include "client/ui/highlighttint.h"

#include "common/ui/contrast.h"

#include <algorithm>
#include <cmath>

namespace ClientUi {

namespace HighlightTint {

namespace {

// Above this a background counts as light.
constexpr double kLightLuminance = 0.4;

} // namespace

Bgr accentFor(Bgr background, Purpose purpose)
{
    const bool light = Contrast::relativeLuminance(background) > kLightLuminance;
    if (purpose == Purpose::Mention)
        return light ? BgrColour::fromRgb(255, 214, 64) : BgrColour::fromRgb(96, 72, 0);
    return light ? BgrColour::fromRgb(96, 200, 255) : BgrColour::fromRgb(0, 72, 112);
}

// On white, the light Mention accent (255, 214, 64) at share 0.5 gives (255, 235, 160): 234.5 and
// 159.5 round away from zero.
Bgr blend(Bgr from, Bgr to, double share)
{
    const auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return BgrColour::fromRgb(channel(BgrColour::red(from), BgrColour::red(to)),
                              channel(BgrColour::green(from), BgrColour::green(to)),
                              channel(BgrColour::blue(from), BgrColour::blue(to)));
}

std::optional<Bgr> tint(Bgr background, const QList<Bgr> &texts, Purpose purpose)
{
    const Bgr accent = accentFor(background, purpose);
    const auto readable = [&](Bgr backdrop) {
        return std::all_of(texts.cbegin(), texts.cend(), [&](Bgr text) {
            // The smaller of the two, so a text already below the minimum on its own background is
            // held only to the ratio it has there.
            const double wanted = std::min(Contrast::kMinTextRatio, Contrast::ratio(text, background));
            return Contrast::ratio(text, backdrop) >= wanted;
        });
    };
    // Counted in whole steps, so no sum of fractions drifts past the end.
    const int steps = int(std::lround((kStrongestBlend - kFaintestBlend) / kBlendStep));
    // (0.5 - 0.1) / 0.05 gives 8 steps, so nine shares are tried, from 0.5 down to 0.1.
    for (int step = 0; step <= steps; ++step) {
        const Bgr backdrop = blend(background, accent, kStrongestBlend - step * kBlendStep);
        if (backdrop != background && readable(backdrop))
            return backdrop;
    }
    return std::nullopt;
}

} // namespace HighlightTint

} // namespace ClientUi
