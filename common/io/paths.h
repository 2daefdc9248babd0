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

// The folder that stands for "the program folder" in the defaults (log
// folder, received files, the folder choosers' start): the folder that holds
// the program file while the program runs from where it was built or
// unpacked. An installed program (its data beside it in ../share/parlino)
// and one whose folder cannot be written use the per-user folder instead.
QString programFolder();

// The per-user folder, $XDG_DATA_HOME/parlino (~/.local/share/parlino), made
// when it does not exist yet.
QString userFolder();

// Where received files go by default, a folder of their own and never the
// program folder: "Parlino" in the user's download folder, or in the
// per-user folder where there is no download folder. Naming it makes
// nothing; the client makes it when it starts with it.
QString receivedFilesFolder();

// The default wake-up sound: beside the program, else the installed one in
// ../share/parlino; when neither exists, the name beside the program, so a
// missing bell is reported where the user expects it.
QString defaultWakeUpSound();

// The rules behind programFolder() and defaultWakeUpSound(), for a program
// in `binaryFolder`.
bool usesUserFolder(const QString &binaryFolder);
QString defaultWakeUpSoundFor(const QString &binaryFolder);

// True when the path names an existing ordinary file that is not hidden.
bool fileExists(const QString &path);

} // namespace Paths
