#include "client/core/linkfinder.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace LinkFinder {

namespace {

// A scheme at the start of a word, then everything up to a space, a control
// character or a character that cannot stand in an address and often
// encloses one.
const QRegularExpression &candidates()
{
    static const QRegularExpression pattern(QStringLiteral(R"((?<![\w.+-])(https?://|mailto:)[^\s<>"`\x00-\x1f\x7f]+)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Where the address ends once sentence punctuation and unmatched closing
// brackets are taken off its end.
qsizetype trimmedEnd(const QString &text, qsizetype start, qsizetype end)
{
    const auto count = [&](QChar c) { return text.mid(start, end - start).count(c); };
    while (end > start) {
        const QChar last = text.at(end - 1);
        if (QStringLiteral(".,;:!?'*").contains(last)) {
            --end;
            continue;
        }
        const QChar opening = last == u')' ? u'(' : last == u']' ? u'[' : last == u'}' ? u'{' : QChar();
        if (!opening.isNull() && count(last) > count(opening)) {
            --end;
            continue;
        }
        break;
    }
    return end;
}

// The address as a link may open it, or an invalid URL.
QUrl safeUrl(const QString &address)
{
    // Tolerant: an address may hold letters beyond ASCII, as people type them.
    QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme != u"mailto" || !url.path().contains(u'@'))
        return {};
    // Recipients, subject and body only: no "attach" or other header a
    // mail program might act on.
    const QUrlQuery given(url);
    QUrlQuery kept;
    for (const auto &[key, value] : given.queryItems(QUrl::FullyEncoded)) {
        const QString lower = key.toLower();
        if (lower == u"subject" || lower == u"body" || lower == u"cc" || lower == u"bcc" || lower == u"to")
            kept.addQueryItem(key, value);
    }
    url.setQuery(kept);
    if (kept.isEmpty())
        url.setQuery(QString());
    return url;
}

} // namespace

QList<Link> find(const QString &text)
{
    QList<Link> links;
    // Every line of the chat is looked at; most hold no scheme at all.
    if (!text.contains(u':'))
        return links;
    QRegularExpressionMatchIterator it = candidates().globalMatch(text);
    while (it.hasNext() && links.size() < kMaxLinksPerLine) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        const qsizetype end = trimmedEnd(text, start, match.capturedEnd());
        // The scheme alone is no address.
        if (end - start <= match.capturedLength(1))
            continue;
        const QUrl url = safeUrl(text.mid(start, end - start));
        if (url.isValid())
            links.append(Link{start, end - start, url});
    }
    return links;
}

std::optional<Link> at(const QString &text, qsizetype position)
{
    for (const Link &link : find(text)) {
        if (position >= link.start && position < link.start + link.length)
            return link;
    }
    return std::nullopt;
}

} // namespace LinkFinder
