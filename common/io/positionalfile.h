#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A settings file whose lines are its fields: no keys, a line's meaning is its
// position. Windows-1252 text, CR LF line ends.
namespace PositionalFile {

// The first `count` lines of the file, or nothing when it cannot be opened or
// read or ends before line `count`. Lines after `count` are ignored. Accepts
// CR LF, LF and CR as line ends, so a file edited on any system reads alike.
std::optional<QStringList> read(const QString &path, qsizetype count);

struct WriteResult
{
    bool ok = false;
    QString error; // for the user: what went wrong
};

// Writes each field followed by CR LF. The file is written beside the old one
// and renamed over it, so a crash mid-save keeps the old file, and it is
// readable and writable by its owner only (it may hold a password).
WriteResult write(const QString &path, const QStringList &fields);

// For tests: `hook` runs inside every later write() once the new bytes are
// on disk beside the old file and before they replace it, the one moment a
// crash must not cost the old file. nullptr removes it.
void setBeforeReplaceHook(void (*hook)());

} // namespace PositionalFile
