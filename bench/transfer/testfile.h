#pragma once

#include <QByteArray>
#include <QString>

// The files the benchmark sends: pseudo-random bytes (so a block out of place
// or twice shows in the hash), written once, synced to disk before any run so
// their write-back never overlaps a measurement.
namespace TestFile {

// Writes `size` bytes to `path` and gives their SHA-256, or an empty array
// when the file cannot be written.
QByteArray create(const QString &path, qint64 size);

// The SHA-256 of the file at `path`, or an empty array when it cannot be read.
QByteArray hashOf(const QString &path);

} // namespace TestFile
