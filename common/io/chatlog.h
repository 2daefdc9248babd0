#pragma once

#include <QString>

// Appends a snapshot of a chat pane to a log file: the pane's whole plain text
// followed by one CR LF. A log is never truncated; a missing file is created.
namespace ChatLog {

enum class Outcome {
    Written,
    FolderMissing, // the caller tells the user "Log Dir Does Not Exist!"
    WriteFailed,   // the folder is there, the file could not be written
};

struct Result
{
    Outcome outcome = Outcome::Written;
    QString path;
    QString error;
};

Result append(const QString &folder, const QString &fileName, const QString &paneText);

// Lines that leave a full pane before it is saved: they are the start of the
// entry the next append() completes, so they are written as they are, with no
// CR LF of their own. Whatever leaves between two saves, the file ends up
// holding the same bytes as if the pane had kept every line.
Result appendLeavingLines(const QString &folder, const QString &fileName, const QString &lines);

} // namespace ChatLog
