/*
 * Carries the server's extra preferences between memory and their own INI file. Loading starts
 * from a fresh object and then reads key by key, each with its own default and bounds, while
 * saving hands IniSettings::write a function that sets the same keys. Both directions share the
 * key constants, so a renamed key stays in step.
 */
#include "server/settings/serverpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

namespace {

const QString kWindowGroup = QStringLiteral("Window");
const QString kReadAloudKey = QStringLiteral("ScreenReader/ReadAloud");
const QString kConnectionsPerAddress = QStringLiteral("ConnectionsPerAddress");
const QString kFloodLimits = QStringLiteral("FloodLimits");
const QString kWebPort = QStringLiteral("Web/Port");
const QString kRecentLines = QStringLiteral("Web/RecentLines");

constexpr int kMaxPort = 65535;

// As many as the largest user limit.
constexpr int kMaxConnectionsPerAddress = 999;

} // namespace

void ServerPreferences::load(const QString &path)
{
    *this = ServerPreferences();
    // The reset above has already run, so values from an earlier load do not outlive a missing
    // file.
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    windowSize = IniSettings::readSize(ini, kWindowGroup, kMaxWindowSide);
    // After the key come the default, then the lowest and the highest value accepted: here 2, 0
    // and 2.
    readAloud = IniSettings::readInt(ini, kReadAloudKey, kReadAloudEverything, kReadAloudNothing, kReadAloudEverything);
    connectionsPerAddress = IniSettings::readInt(ini, kConnectionsPerAddress, 0, 0, kMaxConnectionsPerAddress);
    floodLimits = IniSettings::readFlag(ini, kFloodLimits, true);
    webPort = IniSettings::readInt(ini, kWebPort, 0, 0, kMaxPort);
    recentLines = IniSettings::readInt(ini, kRecentLines, 0, 0, kMaxRecentLines);
    logBound = ChatLog::LogBound::read(ini);
}

PositionalFile::WriteResult ServerPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [this](QSettings &ini) {
        IniSettings::writeSize(ini, kWindowGroup, windowSize);
        ini.setValue(kReadAloudKey, readAloud);
        ini.setValue(kConnectionsPerAddress, connectionsPerAddress);
        // Written as a number because QSettings would store a bool as "true" or "false", not the
        // documented 1 or 0.
        ini.setValue(kFloodLimits, floodLimits ? 1 : 0);
        ini.setValue(kWebPort, webPort);
        ini.setValue(kRecentLines, recentLines);
        logBound.write(ini);
    });
}
