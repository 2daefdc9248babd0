#pragma once

#include <QString>
#include <QStringList>

// The client's own files, which no received file may replace, and the
// folders they live in.
struct OwnFiles
{
    QStringList files;     // its settings, its preferences, the wake-up sound, the program file
    QString logFolder;     // where its chat logs go: no "*.log" is saved there
    QString programFolder; // the folder of the program file: nothing is saved there
};

// What a received file may be saved as. The name comes from the other client,
// so whatever it says, the file lands inside the save folder, never as a
// hidden file, and never in place of one of the client's own files: not with
// AutoOverwrite on, and not under a name the user typed either.
//
// Places are compared as the file system finds them: links resolved, and
// letter case ignored, since a save folder may lie on a file system that
// ignores it.
namespace SaveRules {

enum class Verdict {
    Allowed,
    Unusable, // no plain file name, or one that would leave the folder
    Hidden,   // begins with "."
    OwnFile,  // one of OwnFiles, a chat log, or anything in the program folder
};

Verdict judge(const QString &folder, const QString &name, const OwnFiles &own);

// True when `folder` is the program's own folder, where received files never go.
bool isProgramFolder(const QString &folder, const OwnFiles &own);

// True when the two paths name the same place.
bool sameLocation(const QString &a, const QString &b);

} // namespace SaveRules
