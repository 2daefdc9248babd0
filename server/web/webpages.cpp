/*
 * Loads the files of the web resource folder into memory once, keyed by URL path, and builds the
 * HTTP responses that carry them. A request path is just a key into that table, so it does not
 * reach the file system. Refusals go through response() like pages do, and so carry the same
 * protective headers.
 */
#include "server/web/webpages.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Outside every namespace, as the resource system names it.
static void initWebResources()
{
    Q_INIT_RESOURCE(web);
}

namespace {

const QString kResourceFolder = QStringLiteral(":/web");

QByteArray contentTypeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == u"html")
        return "text/html; charset=utf-8";
    if (suffix == u"css")
        return "text/css; charset=utf-8";
    if (suffix == u"mjs" || suffix == u"js")
        return "text/javascript; charset=utf-8";
    if (suffix == u"svg")
        return "image/svg+xml";
    if (suffix == u"wav")
        return "audio/wav";
    // Responses carry nosniff, so a browser will not run a script or apply a style sheet sent
    // under this fallback; a new kind of file needs its own case above.
    return "application/octet-stream";
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

} // namespace

// With default-src 'none', a kind of load not named here is blocked: a page with web fonts, for
// instance, would need a font-src.
const QByteArray WebPages::ContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; media-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

WebPages::WebPages()
{
    initWebResources();
    QDirIterator files(kResourceFolder, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The key is the bare file name after a slash, so ":/web/index.html" becomes
        // "/index.html".
        const QString name = QFileInfo(file.fileName()).fileName();
        m_pages.insert('/' + name.toUtf8(), Page{contentTypeOf(name), file.readAll()});
    }
    if (const Page *index = find("/index.html"))
        m_pages.insert("/", *index);
}

const WebPages::Page *WebPages::find(const QByteArray &path) const
{
    const auto it = m_pages.constFind(path);
    return it == m_pages.cend() ? nullptr : &*it;
}

QByteArray WebPages::response(int status, const QByteArray &contentType, const QByteArray &body, bool headOnly,
                              const QByteArray &extraHeaders)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // The length is that of the body even when headOnly leaves it out, since HEAD reports what GET
    // would send. A 404 refusal gives 10, for "Not Found" and its newline.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Content-Security-Policy: " + ContentSecurityPolicy + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "Cache-Control: no-cache\r\n"
           "Connection: close\r\n";
    // Each extra header must bring its own "\r\n", because the blank line that ends the head
    // follows directly.
    out += extraHeaders;
    out += "\r\n";
    if (!headOnly)
        out += body;
    return out;
}

QByteArray WebPages::refusal(int status, bool headOnly, const QByteArray &extraHeaders)
{
    return response(status, "text/plain; charset=utf-8", reasonOf(status) + '\n', headOnly, extraHeaders);
}
