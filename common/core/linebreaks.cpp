/*
 * Copies received text in one pass, putting a pane line end and the continuation mark in place of
 * each break.
 */
#include "common/core/linebreaks.h"

#include "common/core/panesink.h"

#include <algorithm>

namespace LineBreaks {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

QString markContinuations(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString marked;
    marked.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!isLineBreak(c)) {
            marked += c;
            continue;
        }
        // Steps over the LF of a CR LF pair: "a\r\nb" gets one mark, while "a\n\rb" gets two.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        marked += Pane::LineEnd;
        marked += ContinuationMark;
    }
    return marked;
}

} // namespace LineBreaks
