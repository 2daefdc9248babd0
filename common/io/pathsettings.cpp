/*
 * Checks the folder and file settings at start and words the pane lines about them. checkAtStart()
 * writes replacements straight into the caller's settings through their value pointers and returns
 * the lines to show. It pairs with asStored(): a path the code page cannot hold is saved as an
 * empty string, which checkAtStart() turns back into the default at the next start.
 */
#include "common/io/pathsettings.h"

#include "common/net/cp1252.h"

#include <QFileInfo>

namespace {

using PathSettings::Setting;

// "setup.cfg Cannot Store Its Letters ł ź. Choose Another In Options."
QString whyNotKept(const Setting &setting, const QString &path, const QString &settingsFile)
{
    return QStringLiteral("%1 Cannot Store Its Letters %2. %3")
        .arg(settingsFile, PathSettings::unstorableLetters(path), setting.changeHint);
}

QString missingFolderLine(const Setting &setting, const QString &missing, const QString &settingsFile)
{
    const QString replacement = setting.defaultValue;
    // Each part is filled in by itself and then joined, so a "%1" inside a folder name is not
    // taken for a placeholder by a later arg().
    const QString gone = QStringLiteral("*** %1 \"%2\" Does Not Exist. ").arg(setting.name, missing);
    if (PathSettings::isStorable(replacement))
        return gone + QStringLiteral("Using \"%1\" Instead.").arg(replacement);
    return gone + QStringLiteral("Using \"%1\" For This Run Only: ").arg(replacement)
           + whyNotKept(setting, replacement, settingsFile);
}

QString notKeptLine(const Setting &setting, const QString &path, const QString &settingsFile)
{
    return QStringLiteral("*** %1 \"%2\" Is Used For This Run Only: ").arg(setting.name, path)
           + whyNotKept(setting, path, settingsFile);
}

} // namespace

namespace PathSettings {

bool isStorable(const QString &path)
{
    return Cp1252::canEncode(path);
}

QString unstorableLetters(const QString &path)
{
    return Cp1252::unencodable(path).join(u' ');
}

QString asStored(const QString &path)
{
    return isStorable(path) ? path : QString();
}

QStringList checkAtStart(const QList<Setting> &settings, const QString &settingsFile)
{
    QStringList lines;
    for (const Setting &setting : settings) {
        // The pointer must be valid, since it is followed without a check and the caller's setting
        // changes in place.
        QString &value = *setting.value;
        // Nothing stored: the default, as on a first start. This is also how
        // a default that could not be written comes back.
        if (value.isEmpty())
            value = setting.defaultValue;

        if (setting.kind == Setting::Kind::Folder && !QFileInfo(value).isDir()) {
            // The line quotes the folder that is gone, so it is built before the value is
            // overwritten.
            lines.append(missingFolderLine(setting, value, settingsFile));
            value = setting.defaultValue;
            // missingFolderLine() already says when the default cannot be stored; going on to the
            // next check would report the same setting twice.
            continue;
        }
        if (!isStorable(value))
            lines.append(notKeptLine(setting, value, settingsFile));
    }
    return lines;
}

} // namespace PathSettings
