/*
 * Encodes pane text as Windows-1252 and adds it to the end of a log file. Both public functions go
 * through write(), which reports a missing folder apart from a failed write; they differ only in
 * the closing CR LF.
 */
#include "common/io/chatlog.h"

#include "common/io/paths.h"
#include "common/net/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ChatLog {

namespace {

Result write(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    // Opening for append creates a missing file but not a missing folder.
    if (!QFileInfo(folder).isDir())
        return {Outcome::FolderMissing, {}, {}};

    Result result;
    result.path = Paths::withSeparator(folder) + fileName;
    QFile file(result.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        result.outcome = Outcome::WriteFailed;
        result.error = file.errorString();
        return result;
    }
    // Without flush() the bytes could still sit in QFile's buffer, and a full disk would only show
    // when the file closes, after the Result is filled.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        result.outcome = Outcome::WriteFailed;
        result.error = file.errorString();
    }
    return result;
}

} // namespace

Result append(const QString &folder, const QString &fileName, const QString &paneText)
{
    return write(folder, fileName, Cp1252::encode(paneText) + "\r\n");
}

Result appendLeavingLines(const QString &folder, const QString &fileName, const QString &lines)
{
    return write(folder, fileName, Cp1252::encode(lines));
}

} // namespace ChatLog
