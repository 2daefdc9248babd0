#include "client/settings/clientpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

namespace {

const QString kReadAloudKey = QStringLiteral("ScreenReader/ReadAloud");

} // namespace

void ClientPreferences::load(const QString &path)
{
    *this = ClientPreferences();
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    readAloud = IniSettings::readInt(ini, kReadAloudKey, kReadAloudEverything, kReadAloudNothing, kReadAloudEverything);
    logBound = ChatLog::LogBound::read(ini);
}

PositionalFile::WriteResult ClientPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [this](QSettings &ini) {
        ini.setValue(kReadAloudKey, readAloud);
        logBound.write(ini);
    });
}
