#include "common/net/portnumber.h"

namespace PortNumber {

Parsed parse(QStringView text)
{
    if (text.isEmpty())
        return {};
    uint value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return {};
        // Past the highest port the digits still count as a number, only
        // too large; the value stops growing so it cannot wrap.
        if (value <= kHighest)
            value = value * 10 + uint(c.unicode() - u'0');
    }
    if (value == 0 || value > kHighest)
        return {Reading::OutOfRange, 0};
    return {Reading::Port, quint16(value)};
}

std::optional<quint16> from(QStringView text)
{
    const Parsed parsed = parse(text);
    if (parsed.reading != Reading::Port)
        return std::nullopt;
    return parsed.port;
}

} // namespace PortNumber
