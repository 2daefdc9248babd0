#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A colour as the settings files hold it: red + 256 * green + 65536 * blue.
using Bgr = quint32;

namespace BgrColour {

constexpr Bgr White = 16777215;
constexpr Bgr Black = 0;
constexpr Bgr Red = 255;
constexpr Bgr Green = 32768;
constexpr Bgr Blue = 16711680;
constexpr Bgr Grey = 8421504;

constexpr Bgr fromRgb(int red, int green, int blue)
{
    return Bgr(red) | Bgr(green) << 8 | Bgr(blue) << 16;
}
constexpr int red(Bgr c)
{
    return int(c & 0xFF);
}
constexpr int green(Bgr c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int blue(Bgr c)
{
    return int((c >> 16) & 0xFF);
}

// A setting's text as a colour: decimal digits (surrounding blanks allowed)
// naming a value from 0 to 16777215. Anything else is not a colour.
std::optional<Bgr> parse(const QString &text);

// For the colour settings the loaders do not check: a value that is not a
// colour draws in the setting's default instead of ending the program.
inline Bgr parseOr(const QString &text, Bgr fallback)
{
    return parse(text).value_or(fallback);
}

inline QString toSetting(Bgr c)
{
    return QString::number(c);
}

} // namespace BgrColour
