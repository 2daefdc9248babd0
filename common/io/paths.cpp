#include "common/io/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Paths {

QString withSeparator(const QString &folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QString plainFileName(const QString &name)
{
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
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return false;
        if (c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

QString programFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QString defaultWakeUpSound()
{
    return withSeparator(programFolder()) + QStringLiteral("parlinobells.wav");
}

bool fileExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

} // namespace Paths
