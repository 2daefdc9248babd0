#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace Cp1252
