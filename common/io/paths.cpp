/*
 * Builds and checks file and folder names, and picks the program's folders and default sound by
 * where its binary lies. The functions that take binaryFolder hold the rules; programFolder and
 * defaultWakeUpSound apply them to the application's own directory, so they need the
 * QCoreApplication to exist. An installed program is recognised by its data directory, and the
 * same location serves as the second place to look for the sound.
 */
#include "common/io/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

QString withSeparator(const QString &folder)
{
    // Both forms are tested because a path may end in "/" even where the native separator differs.
    // An empty folder comes back as a lone separator, so callers pass a real one.
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QString plainFileName(const QString &name)
{
    // With no separator, cut stays -1 and the whole name is kept. "C:\logs\a.txt" has its last one
    // at 7, which leaves "a.txt"; a name ending in a separator leaves nothing, which
    // isUsableFileName refuses.
    qsizetype cut = -1;
    for (QChar separator : {u'\\', u'/', u':'})
        cut = std::max(cut, name.lastIndexOf(separator));
    return name.mid(cut + 1);
}

bool isUsableFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        // Covers both control ranges, below 0x20 and 0x80 to 0x9F, along with 0x7F.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
        if (c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

namespace {

const QString kBellName = QStringLiteral("parlinobells.wav");

// Where an installed program's data lies, seen from the program's folder.
QString installedDataFolder(const QString &binaryFolder)
{
    // cleanPath resolves the ".." in the text alone, so "/usr/bin" gives "/usr/share/parlino"
    // whether or not that folder exists.
    return QDir::cleanPath(binaryFolder + QStringLiteral("/../share/parlino"));
}

} // namespace

bool usesUserFolder(const QString &binaryFolder)
{
    // Installed: root may write to /usr/bin, but logs do not belong there.
    const bool installed = QFileInfo(installedDataFolder(binaryFolder)).isDir();
    return installed || !QFileInfo(binaryFolder).isWritable();
}

QString programFolder()
{
    const QString binaryFolder = QCoreApplication::applicationDirPath();
    // The per-user folder is only made when it is the one to use.
    return usesUserFolder(binaryFolder) ? userFolder() : QDir::toNativeSeparators(binaryFolder);
}

QString userFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/parlino");
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder);
}

QString receivedFilesFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Without a download folder of its own, Qt names the home folder itself.
    const bool hasDownloads = !downloads.isEmpty() && QDir(downloads) != QDir::home();
    const QString folder = hasDownloads ? downloads + QStringLiteral("/Parlino")
                                        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                              + QStringLiteral("/parlino/Received Files");
    return QDir::toNativeSeparators(folder);
}

QString defaultWakeUpSoundFor(const QString &binaryFolder)
{
    QString beside = withSeparator(QDir::toNativeSeparators(binaryFolder)) + kBellName;
    if (fileExists(beside))
        return beside;
    const QString installed = installedDataFolder(binaryFolder) + u'/' + kBellName;
    if (fileExists(installed))
        return QDir::toNativeSeparators(installed);
    return beside;
}

QString defaultWakeUpSound()
{
    return defaultWakeUpSoundFor(QCoreApplication::applicationDirPath());
}

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo follows symbolic links: a link to a file passes, while a dangling one fails
    // exists().
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace Paths
