#include "common/io/chatlog.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"
#include "common/net/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace ChatLog {

namespace {

constexpr qint64 kBytesPerMegabyte = 1024 * 1024;
const QString kMaxFileKey = QStringLiteral("ChatLog/MaxFileMegabytes");
const QString kOldFilesKey = QStringLiteral("ChatLog/OldFilesKept");

// Everything this log writes ends with a line end. A file that does not was
// cut in the middle of a write (the program killed during a long one, the
// power gone, the disk full): what comes next begins a line of its own
// rather than running on from the cut one.
QByteArray mendingFor(QFile &file)
{
    const qint64 size = file.size();
    if (size == 0)
        return {};
    const qint64 tailSize = std::min<qint64>(size, 2);
    if (!file.seek(size - tailSize))
        return {};
    const QByteArray tail = file.read(tailSize);
    if (tail.endsWith("\r\n"))
        return {};
    return tail.endsWith('\r') ? QByteArray("\n") : QByteArray("\r\n");
}

// The file's older files move up one age, the oldest kept is dropped, and
// the file itself becomes the newest old one.
bool setAside(const QString &path, int oldFilesKept, QString &error)
{
    if (oldFilesKept == 0) {
        if (QFile::remove(path))
            return true;
        error = QStringLiteral("the full log could not be removed");
        return false;
    }
    QFile::remove(oldFileName(path, oldFilesKept));
    for (int age = oldFilesKept - 1; age >= 1; --age) {
        if (QFile::exists(oldFileName(path, age)))
            QFile::rename(oldFileName(path, age), oldFileName(path, age + 1));
    }
    if (QFile::rename(path, oldFileName(path, 1)))
        return true;
    error = QStringLiteral("the full log could not be renamed to %1").arg(oldFileName(path, 1));
    return false;
}

Result write(const QString &folder, const QString &fileName, const QByteArray &bytes, const LogBound &bound)
{
    if (!QFileInfo(folder).isDir())
        return {Outcome::FolderMissing, {}, {}};

    Result result;
    result.path = Paths::withSeparator(folder) + fileName;
    // A batch bigger than a whole file still goes into one new file: a log
    // is never split inside a line.
    const QFileInfo existing(result.path);
    if (existing.isFile() && existing.size() > 0 && existing.size() + bytes.size() > bound.maxFileBytes
        && !setAside(result.path, bound.oldFilesKept, result.error)) {
        result.outcome = Outcome::WriteFailed;
        return result;
    }

    QFile file(result.path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        result.outcome = Outcome::WriteFailed;
        result.error = file.errorString();
        return result;
    }
    const QByteArray written = mendingFor(file) + bytes;
    if (file.write(written) != written.size() || !file.flush()) {
        result.outcome = Outcome::WriteFailed;
        result.error = file.errorString();
    }
    return result;
}

} // namespace

LogBound LogBound::read(const QSettings &ini)
{
    LogBound bound;
    bound.maxFileBytes =
        kBytesPerMegabyte * IniSettings::readInt(ini, kMaxFileKey, kDefaultMaxFileMegabytes, 1, kMaxFileMegabytesRange);
    bound.oldFilesKept = IniSettings::readInt(ini, kOldFilesKey, kDefaultOldFilesKept, 0, kMaxOldFilesKept);
    return bound;
}

void LogBound::write(QSettings &ini) const
{
    ini.setValue(kMaxFileKey, maxFileBytes / kBytesPerMegabyte);
    ini.setValue(kOldFilesKey, oldFilesKept);
}

Result append(const QString &folder, const QString &fileName, const QString &text, const LogBound &bound)
{
    return write(folder, fileName, Cp1252::encode(text) + "\r\n", bound);
}

Result appendLines(const QString &folder, const QString &fileName, const QString &lines, const LogBound &bound)
{
    return write(folder, fileName, Cp1252::encode(lines), bound);
}

QString oldFileName(const QString &fileName, int age)
{
    return fileName + u'.' + QString::number(age);
}

} // namespace ChatLog
