#include "server/settings/serverpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

void ServerPreferences::load(const QString &path)
{
    *this = ServerPreferences();
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    logBound = ChatLog::LogBound::read(ini);
}

PositionalFile::WriteResult ServerPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [this](QSettings &ini) { logBound.write(ini); });
}
