/*
 * Reads decimal colour text as 64-bit, so 4294967296 is refused, not wrapped to 0.
 */
#include "common/core/bgr.h"

namespace BgrColour {

std::optional<Bgr> parse(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return Bgr(value);
}

} // namespace BgrColour
