#include "common/io/chatlog.h"

#include "common/io/paths.h"
#include "common/net/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ChatLog {

Result append(const QString &folder, const QString &fileName, const QString &paneText)
{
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
    const QByteArray entry = Cp1252::encode(paneText) + "\r\n";
    if (file.write(entry) != entry.size() || !file.flush()) {
        result.outcome = Outcome::WriteFailed;
        result.error = file.errorString();
    }
    return result;
}

} // namespace ChatLog
