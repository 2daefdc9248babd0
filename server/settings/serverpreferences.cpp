#include "server/settings/serverpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

namespace {

const QString kWindowGroup = QStringLiteral("Window");

} // namespace

void ServerPreferences::load(const QString &path)
{
    *this = ServerPreferences();
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    windowSize = IniSettings::readSize(ini, kWindowGroup, kMaxWindowSide);
}

PositionalFile::WriteResult ServerPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [this](QSettings &ini) { IniSettings::writeSize(ini, kWindowGroup, windowSize); });
}
