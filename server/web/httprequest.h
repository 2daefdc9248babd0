#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

// One HTTP/1.x request head, as the web face reads it: the request line and
// the headers, nothing of a body (no request it serves has one).
struct HttpRequest
{
    QByteArray method;
    // The path, without the query; never decoded, so "%2e%2e" stays as it is
    // and names nothing served.
    QByteArray path;
    // Header names lower-cased, values trimmed, in the order sent.
    QList<QPair<QByteArray, QByteArray>> headers;

    // The first header of that name (lower case), or a null array.
    QByteArray header(const QByteArray &lowerName) const;
    // A comma-separated header lists `token` (case-insensitive), as
    // "Connection: keep-alive, Upgrade" lists "upgrade".
    bool headerHasToken(const QByteArray &lowerName, const QByteArray &token) const;

    // The head up to and without its blank line; nothing when it is not a
    // request this server can read (a broken request line, a header without
    // a colon, a version other than HTTP/1.0 or 1.1).
    static std::optional<HttpRequest> parse(const QByteArray &head);
};
