#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The settings that name a folder or a file, as both programs check them at
// start and write them at exit.
//
// The settings files are Windows-1252 text, so a path with a letter outside
// that code page cannot be written as it is: the letter would come back as
// "?" and the path would name nothing. The choosers refuse such a path, so
// the record holds one only as a default made from the program folder (a
// program kept in "bin-łódź"). It is used for the run it was made in, and
// written as an empty line, which the next start reads as the default again.
namespace PathSettings {

struct Setting
{
    enum class Kind {
        Folder, // must exist: a folder that is gone takes its default
        File,   // kept as it is: a sound that cannot be played is silent
    };

    Kind kind;
    QString *value;
    QString defaultValue;
    QString name;       // as the pane names it: "Log Folder"
    QString changeHint; // where another one is chosen: "Choose Another In Options."
};

// True when the settings file holds the path as it is.
bool isStorable(const QString &path);

// The letters of the path the settings file cannot hold, for a message:
// "ł ź".
QString unstorableLetters(const QString &path);

// The path as the settings file gets it: unchanged, or empty when the file
// cannot hold it.
QString asStored(const QString &path);

// Run once at start, after the settings are read. An empty path (nothing
// stored) takes its default without a word; a folder that no longer exists
// takes its default; a path the settings file cannot hold is kept for this
// run. Each setting that was replaced, or cannot be kept past this run, gives
// one "*** " line for the pane; the others give none. `settingsFile` names
// the file in those lines.
QStringList checkAtStart(const QList<Setting> &settings, const QString &settingsFile);

} // namespace PathSettings
