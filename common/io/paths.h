#pragma once

#include <QString>

// File and folder names as both programs build them.
namespace Paths {

// A folder followed by a path separator, unless it already ends in one (a
// root such as "/" gets no second one).
QString withSeparator(const QString &folder);

// The last component of a name that may carry folder parts: everything up to
// and including the last "\", "/" or ":" is dropped. Used for every name that
// comes from another program, so it cannot point outside its folder.
QString plainFileName(const QString &name);

// True for a plain name that can be created inside a folder on this system:
// not empty, not "." or "..", no control characters, no separators.
bool isUsableFileName(const QString &name);

// The folder that holds the program file.
QString programFolder();

// The program folder followed by the default wake-up sound's name.
QString defaultWakeUpSound();

// True when the path names an existing ordinary file that is not hidden.
bool fileExists(const QString &path);

} // namespace Paths
