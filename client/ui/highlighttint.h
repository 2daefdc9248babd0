#pragma once

#include "common/core/bgr.h"

#include <QList>

#include <optional>

namespace ClientUi {

// The backdrop that makes a line of the chat stand out (a line that mentions
// the user, a match of Find) without touching the colours the user chose for
// its text: the pane's background moved some way towards a marking colour,
// as far as every text colour on it stays readable.
//
// Readable means what the contrast rule asks of text on a backdrop the
// program chose (Contrast::kMinTextRatio), or, for a text colour the user set
// below that on his own background, no less than he chose.
namespace HighlightTint {

// What the backdrop leans towards.
enum class Purpose { Mention, FindMatch };

// How far the backdrop moves towards the marking colour, strongest first.
inline constexpr double kStrongestBlend = 0.5;
inline constexpr double kFaintestBlend = 0.1;
inline constexpr double kBlendStep = 0.05;

// The marking colour for a background: a light one on a light background, a
// deep one on a dark background, so the mark reads as a mark on either.
Bgr accentFor(Bgr background, Purpose purpose);

// `from` moved `share` of the way to `to`, each channel rounded.
Bgr blend(Bgr from, Bgr to, double share);

// The strongest backdrop that keeps every one of `texts` readable, or none
// when even the faintest would not: the caller then marks by other means
// than colour.
std::optional<Bgr> tint(Bgr background, const QList<Bgr> &texts, Purpose purpose);

} // namespace HighlightTint

} // namespace ClientUi
