#pragma once

#include <QString>

class QSettings;

// The chat log files of both programs: Windows-1252 text, appended to and
// never rewritten. An entry is the text shown since the last Clear Chat,
// followed by one CR LF; its lines are appended as they are shown, its CR LF
// when it ends (Clear Chat, exit).
namespace ChatLog {

enum class Outcome {
    NotLogging, // logging is switched off: nothing to do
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

// How far one log may grow. Past kMaxFileBytes the file is renamed to
// "<name>.1" (an older "<name>.1" to "<name>.2", and so on) and a new one is
// begun, so that a flood of long lines, or a server that runs for years,
// cannot fill the disk: a log takes at most (oldFilesKept + 1) files of
// maxFileBytes, plus the one batch of lines that began the newest.
struct LogBound
{
    // A day of busy chat in a classroom is about a megabyte; this keeps a
    // month of it in each file, and it is still a file a text editor opens.
    static constexpr int kDefaultMaxFileMegabytes = 32;
    static constexpr int kMaxFileMegabytesRange = 4096;
    static constexpr int kDefaultOldFilesKept = 3;
    // More old files only spread the same chat over more names.
    static constexpr int kMaxOldFilesKept = 99;

    qint64 maxFileBytes = qint64(kDefaultMaxFileMegabytes) * 1024 * 1024;
    int oldFilesKept = kDefaultOldFilesKept;

    // The keys "ChatLog/MaxFileMegabytes" and "ChatLog/OldFilesKept" of a
    // program's INI file, each its default when missing or out of range.
    static LogBound read(const QSettings &ini);
    void write(QSettings &ini) const;

    bool operator==(const LogBound &) const = default;
};

// Appends the text and then one CR LF: the end of an entry.
Result append(const QString &folder, const QString &fileName, const QString &text, const LogBound &bound = {});

// Appends whole lines of an entry, CR LF ends, with nothing added.
Result appendLines(const QString &folder, const QString &fileName, const QString &lines, const LogBound &bound = {});

// The name an old log takes when it is set aside: "server.log.1" for the
// newest old one.
QString oldFileName(const QString &fileName, int age);

} // namespace ChatLog
