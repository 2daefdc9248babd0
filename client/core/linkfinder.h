#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The web and mail addresses in a line of chat: "http://", "https://" and
// "mailto:" followed by the address, up to a space. Punctuation that ends a
// sentence is not part of the address ("see https://example.org/."), nor is a
// closing bracket that opened before it ("(https://example.org/a)").
//
// Text from the network decides where a click goes, so only these three
// schemes are ever links, an address must be well formed, and a mail link
// keeps nothing but its recipients, subject and body: a mail program could
// otherwise be told to attach a file of the user's.
namespace LinkFinder {

struct Link
{
    qsizetype start = 0;
    qsizetype length = 0;
    QUrl url;
};

// Past this many, the rest of a line's links are plain text: a line can be
// long, and each link is drawn and searched on its own.
inline constexpr qsizetype kMaxLinksPerLine = 64;

QList<Link> find(const QString &text);

// The link that covers `position` (a character index), if any.
std::optional<Link> at(const QString &text, qsizetype position);

} // namespace LinkFinder
