#pragma once

#include <QByteArray>
#include <QHash>

// The page's files as the web face serves them: each file of the page's
// resources at "/" + its name, index.html also at "/", with its content type;
// and every response the face gives, with the headers each one carries (a
// strict content policy, no sniffing, no referrer, no caching).
class WebPages
{
public:
    // The files of the page's resources (":/web").
    WebPages();

    struct Page
    {
        QByteArray contentType;
        QByteArray body;
    };
    // The page at `path` exactly (no decoding), or null.
    const Page *find(const QByteArray &path) const;

    // A whole response: status line, the common headers, Content-Type and
    // Content-Length, the body unless `headOnly`. Always
    // "Connection: close": one request per connection.
    static QByteArray response(int status, const QByteArray &contentType, const QByteArray &body, bool headOnly,
                               const QByteArray &extraHeaders = {});
    // A refusal: the status and a line of plain text saying why (the line
    // left out when `headOnly`).
    static QByteArray refusal(int status, bool headOnly = false, const QByteArray &extraHeaders = {});

    static const QByteArray ContentSecurityPolicy;

private:
    QHash<QByteArray, Page> m_pages;
};
