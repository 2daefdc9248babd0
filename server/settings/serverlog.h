#pragma once

#include <QString>

class ServerSettings;

// The server's chat log: when LogOn is "1", each snapshot of the pane is
// appended to server.log in LogDirectory, just before the pane is emptied
// (Clear Chat, and at exit).
namespace ServerLog {

enum class Outcome {
    NotLogging, // LogOn is not "1": nothing to do
    Written,
    FolderMissing, // the window shows the "No Log" message
    WriteFailed,   // the window shows failureMessage(); the program goes on
};

struct Result
{
    Outcome outcome = Outcome::NotLogging;
    QString path;  // the log file, when the folder exists
    QString error; // why the write failed
};

QString fileName();

Result SaveServerLog(const ServerSettings &settings, const QString &paneText);

// The oldest lines of a full pane, leaving it before the next save: they go
// to server.log as the start of the entry SaveServerLog completes.
Result SaveLeavingLines(const ServerSettings &settings, const QString &lines);

// One sentence for a failed write, naming the file and the reason.
QString failureMessage(const Result &result);

} // namespace ServerLog
