#include "server/settings/serverpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

namespace {

const QString kReadAloudKey = QStringLiteral("ScreenReader/ReadAloud");

} // namespace

void ServerPreferences::load(const QString &path)
{
    *this = ServerPreferences();
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    readAloud = IniSettings::readInt(ini, kReadAloudKey, kReadAloudEverything, kReadAloudNothing, kReadAloudEverything);
    logBound = ChatLog::LogBound::read(ini);
}

PositionalFile::WriteResult ServerPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [this](QSettings &ini) {
        ini.setValue(kReadAloudKey, readAloud);
        logBound.write(ini);
    });
}
