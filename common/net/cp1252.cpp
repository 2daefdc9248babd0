#include "common/net/cp1252.h"

#include <array>

namespace {

// 0x80..0x9F: the only range where Windows-1252 differs from Latin-1.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

// The code page lacks this character: encodeOne gives "?" for a character
// other than "?" itself.
bool lacks(QChar c)
{
    return c != u'?' && encodeOne(c.unicode()) == '?';
}

} // namespace

namespace Cp1252 {

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (unsigned char b : bytes)
        *out++ = (b >= 0x80 && b < 0xA0) ? kHighControlRange[b - 0x80] : char16_t(b);
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond the 16-bit range is one character: one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        *out++ = encodeOne(c.unicode());
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

bool canEncode(const QString &text)
{
    // Both halves of a surrogate pair are lacking, so checking each QChar is
    // enough.
    for (QChar c : text) {
        if (lacks(c))
            return false;
    }
    return true;
}

QStringList unencodable(const QString &text)
{
    QStringList missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!lacks(c))
            continue;
        // A character beyond the 16-bit range is named whole.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!missing.contains(character))
            missing.append(character);
    }
    return missing;
}

} // namespace Cp1252
