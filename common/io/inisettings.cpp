/*
 * Reads and writes small INI files through QSettings, with a fallback for values that are absent
 * or unusable. The readers take a QSettings the caller has opened and parse its values as text;
 * readSize is built on readInt. write opens the file itself, lets the caller's function fill it
 * and reports whether the sync succeeded.
 */
#include "common/io/inisettings.h"

#include "common/io/paths.h"

#include <QFile>
#include <QFileInfo>

namespace IniSettings {

QString besideFile(const QString &settingsPath, const QString &iniName)
{
    // A bare file name has the path ".", so "a.txt" gives just iniName, while "/x/a.txt" gives
    // iniName inside "/x/".
    const QString folder = QFileInfo(settingsPath).path();
    return folder == u"." ? iniName : Paths::withSeparator(folder) + iniName;
}

int readInt(const QSettings &ini, const QString &key, int fallback, int min, int max)
{
    bool ok = false;
    // A missing key becomes an empty string, which toInt refuses just as it refuses "12px" or a
    // number too large for int.
    const int value = ini.value(key).toString().trimmed().toInt(&ok);
    return ok && value >= min && value <= max ? value : fallback;
}

bool readFlag(const QSettings &ini, const QString &key, bool fallback)
{
    const QString text = ini.value(key).toString().trimmed().toLower();
    if (text == u"1" || text == u"true")
        return true;
    if (text == u"0" || text == u"false")
        return false;
    return fallback;
}

QString readText(const QSettings &ini, const QString &key, const QString &fallback)
{
    return ini.contains(key) ? ini.value(key).toString() : fallback;
}

QSize readSize(const QSettings &ini, const QString &group, int most)
{
    const int width = readInt(ini, group + QStringLiteral("/Width"), 0, 1, most);
    const int height = readInt(ini, group + QStringLiteral("/Height"), 0, 1, most);
    // 0 lies below the smallest accepted value, so it marks a bad half: Width=800 without Height
    // gives 800 and 0, hence an empty size.
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

void writeSize(QSettings &ini, const QString &group, const QSize &size)
{
    if (size.isEmpty())
        return;
    ini.setValue(group + QStringLiteral("/Width"), size.width());
    ini.setValue(group + QStringLiteral("/Height"), size.height());
}

PositionalFile::WriteResult write(const QString &path, const std::function<void(QSettings &ini)> &fill)
{
    {
        // QSettings merges what it writes into the file it finds; starting
        // from nothing makes the file hold exactly what `fill` sets.
        QSettings ini(path, QSettings::IniFormat);
        ini.clear();
        fill(ini);
        ini.sync(); // written beside the old file and renamed over it
        // The status is read after sync, since setValue itself reports no write error.
        if (ini.status() != QSettings::NoError)
            return {false, QStringLiteral("%1 could not be written").arg(path)};
    }
    return {true, {}};
}

} // namespace IniSettings
