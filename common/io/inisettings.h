#pragma once

#include "common/io/positionalfile.h"

#include <QSettings>
#include <QSize>
#include <QString>

#include <functional>

// Settings the fixed-format settings files have no line for. Those files keep
// exactly the lines other programs of this protocol read and write, so
// everything Parlino adds lives in an INI file of its own beside them. Each
// value has a safe default: a missing file, a missing key or a value out of
// its range reads as the default, so an old or hand-edited file never
// changes what a user sees.
namespace IniSettings {

// The path of the INI file `iniName` in the folder of `settingsPath`.
QString besideFile(const QString &settingsPath, const QString &iniName);

// A whole number in [min, max], or `fallback` when the key is missing, is no
// number or lies outside the range.
int readInt(const QSettings &ini, const QString &key, int fallback, int min, int max);

// "1" or "true" is on, "0" or "false" off; anything else is `fallback`.
bool readFlag(const QSettings &ini, const QString &key, bool fallback);

// A text, or `fallback` when the key is missing.
QString readText(const QSettings &ini, const QString &key, const QString &fallback);

// A size kept as two whole numbers, "<group>/Width" and "<group>/Height",
// each from 1 to `most`; an empty size when either is missing or out of its
// range (half a size is no size).
QSize readSize(const QSettings &ini, const QString &group, int most);
// Writes both numbers of a size that is not empty; nothing for an empty one.
void writeSize(QSettings &ini, const QString &group, const QSize &size);

// Writes the file from scratch with what `fill` sets, replacing the old one
// only once the new one is complete (as the settings files are written).
PositionalFile::WriteResult write(const QString &path, const std::function<void(QSettings &ini)> &fill);

} // namespace IniSettings
