#include "server/settings/serverpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

void ServerPreferences::load(const QString &path)
{
    *this = ServerPreferences();
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    Q_UNUSED(ini) // each member reads its key here, with its default and range
}

PositionalFile::WriteResult ServerPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [](QSettings &ini) {
        Q_UNUSED(ini) // each member writes its key here
    });
}
