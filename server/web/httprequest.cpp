/*
 * Turns the bytes of a request head into a method, a path and a header list, or into nothing at
 * all: the first line that breaks a rule ends the parse, so a caller does not get a half-filled
 * request. Parsing lower-cases the header names, which is why both lookups can compare names byte
 * for byte.
 */
#include "server/web/httprequest.h"

namespace {

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || c == ':' || c == '"' || c == '(' || c == ')' || c == ',' || c == '/')
            return false;
    }
    return true;
}

bool hasControl(const QByteArray &text)
{
    for (char c : text) {
        // Bytes from 128 up are negative where char is signed; without the cast they would fall
        // below 32, and UTF-8 text in a value would count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 32 && c != '\t') || u == 127)
            return true;
    }
    return false;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray &lowerName) const
{
    for (const auto &[name, value] : headers) {
        if (name == lowerName)
            return value;
    }
    return {};
}

bool HttpRequest::headerHasToken(const QByteArray &lowerName, const QByteArray &token) const
{
    for (const auto &[name, value] : headers) {
        if (name != lowerName)
            continue;
        // A header sent more than once is searched in each of its lines, unlike header(), which
        // stops at the first.
        for (const QByteArray &part : value.split(',')) {
            if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

std::optional<HttpRequest> HttpRequest::parse(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const auto withoutCr = [](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    };

    // The split must give exactly three parts: a doubled space after the method adds an empty
    // fourth and is refused.
    const QList<QByteArray> parts = withoutCr(lines.first()).split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/') || hasControl(parts[1]))
        return std::nullopt;
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
        return std::nullopt;

    HttpRequest request;
    request.method = parts[0];
    const qsizetype query = parts[1].indexOf('?');
    request.path = query < 0 ? parts[1] : parts[1].left(query);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutCr(lines[i]);
        const qsizetype colon = line.indexOf(':');
        // A header folded onto the next line is obsolete and refused too.
        if (colon <= 0 || !isToken(line.left(colon)) || hasControl(line))
            return std::nullopt;
        // The first colon divides, so "Host: lab:8080" yields "host" and "lab:8080".
        request.headers.append({line.left(colon).toLower(), line.mid(colon + 1).trimmed()});
    }
    return request;
}
