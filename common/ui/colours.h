/*
 * Converts between Bgr and QColor channel by channel; alpha is not carried over, so a QColor made
 * here is opaque.
 */
#pragma once

#include "common/core/bgr.h"

#include <QColor>

namespace Colours {

inline QColor toQColor(Bgr c)
{
    return QColor(BgrColour::red(c), BgrColour::green(c), BgrColour::blue(c));
}
inline Bgr fromQColor(const QColor &c)
{
    return BgrColour::fromRgb(c.red(), c.green(), c.blue());
}

} // namespace Colours
