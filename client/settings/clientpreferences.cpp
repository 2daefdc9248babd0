#include "client/settings/clientpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

void ClientPreferences::load(const QString &path)
{
    *this = ClientPreferences();
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    logBound = ChatLog::LogBound::read(ini);
}

PositionalFile::WriteResult ClientPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [this](QSettings &ini) { logBound.write(ini); });
}
