#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Windows-1252, the code page of every byte on the wire and in every file.
//
// Each byte is one character, so "the first 8 characters" of a message are its
// first 8 bytes. The five bytes the code page leaves undefined decode to the C1
// control of the same value (U+0081, U+008D, U+008F, U+0090, U+009D), so all
// 256 byte values survive a decode and encode unchanged.
namespace Cp1252 {

QString decode(const QByteArray &bytes);

// A character the code page lacks goes out as "?".
QByteArray encode(const QString &text);

// True when every character of the text has a byte of its own, so that it
// decodes back unchanged.
bool canEncode(const QString &text);

// The characters of the text that the code page lacks, each once, in the
// order they first appear: what a message names when a text cannot be kept.
QStringList unencodable(const QString &text);

} // namespace Cp1252
