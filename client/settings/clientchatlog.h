#pragma once

#include "client/settings/clientsettings.h"

#include <QString>

// Saving the chat pane to a log named after the other side, each time the pane
// is about to be emptied (Clear Chat, and at exit).
namespace ClientChatLog {

enum class Outcome {
    NotLogging, // LogOn is not "1": nothing written
    Written,
    FolderMissing, // the window shows "Log Dir Does Not Exist!"
    WriteFailed,   // the window says the log could not be written, and why
};

struct Result
{
    Outcome outcome = Outcome::NotLogging;
    QString path;  // the log file, when the folder was there
    QString error; // what went wrong, for the user
};

// The log's file name for the other side's name: the name reduced to its last
// path component, so a peer cannot place the log outside the folder, then
// ".log". A name that still cannot be a file name here logs to "Remote.log".
QString fileNameFor(const QString &remoteName);

// `SaveChatLog`: appends the pane's whole plain text and one CR LF to the log
// when logging is on.
Result SaveChatLog(const ClientSettings &settings, const QString &remoteName, const QString &paneText);

// The oldest lines of a full pane, leaving it before the next save: they go
// to the same log as the start of the entry SaveChatLog completes.
Result SaveLeavingLines(const ClientSettings &settings, const QString &remoteName, const QString &lines);

} // namespace ClientChatLog
