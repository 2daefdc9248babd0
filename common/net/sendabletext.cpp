/*
 * Finds the characters of a text that Windows-1252 has no byte for and puts them into words for
 * the user. A text that encodes whole returns at once; any other is walked one code point at a
 * time, and each failing code point goes into a set once. Only the first kMostNamed get a name,
 * while the set goes on growing, which gives the count of the rest.
 */
#include "common/net/sendabletext.h"

#include "common/net/cp1252.h"

#include <QSet>
#include <QStringList>

namespace SendableText {

namespace {

// Shown as itself only when it is a visible character of its own.
bool showsAsItself(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other: return true;
    default: return false;
    }
}

QString named(char32_t codePoint, const QString &character)
{
    // Padded to at least four hex digits: 0x301 becomes U+0301, while 0x1F44D keeps its five.
    const QString number = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    return showsAsItself(codePoint) ? character + QStringLiteral(" (") + number + u')' : number;
}

} // namespace

QString unsendable(const QString &text)
{
    if (Cp1252::canEncode(text))
        return {};
    QStringList names;
    QSet<char32_t> seen;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        // Steps over the low half, which would otherwise be looked at again as a lone surrogate.
        if (pair)
            ++i;
        if (Cp1252::canEncode(character))
            continue;
        // A surrogate without its partner is named by itself.
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(character.at(0), character.at(1)) : char32_t(character.at(0).unicode());
        if (seen.contains(codePoint))
            continue;
        seen.insert(codePoint);
        if (names.size() < kMostNamed)
            names.append(named(codePoint, character));
    }
    // Eleven different characters with eight named leave 3; a repeated character adds nothing to
    // either number.
    const qsizetype more = seen.size() - names.size();
    QString list = names.join(QStringLiteral(", "));
    if (more > 0)
        list += QStringLiteral(", \u2026 (%1 more)").arg(more);
    return list;
}

} // namespace SendableText
