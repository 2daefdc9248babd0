/*
 * Carries the client's extra preferences between memory and an INI file. Loading resets every
 * member first and then lets the file replace it, so no value from an earlier load survives.
 * Saving writes the same keys back, and the IniSettings helpers do the reading and writing.
 */
#include "client/settings/clientpreferences.h"

#include "common/io/inisettings.h"
#include "common/io/paths.h"

namespace {

// Loading and saving share these keys. QSettings takes the part before the slash as the section,
// so renaming one drops the value users have stored under the old name.
const QString kNotificationsKey = QStringLiteral("Notifications/Enabled");
const QString kSenderOnlyKey = QStringLiteral("Notifications/SenderOnly");
const QString kHighlightWordsKey = QStringLiteral("Chat/HighlightWords");
const QString kUserListKey = QStringLiteral("Chat/ShowUserList");
const QString kPaneStampsKey = QStringLiteral("Chat/PaneTimeStamps");
const QString kLogStampsKey = QStringLiteral("Chat/LogTimeStamps");
const QString kWindowGroup = QStringLiteral("Window");
const QString kReadAloudKey = QStringLiteral("ScreenReader/ReadAloud");

} // namespace

void ClientPreferences::load(const QString &path)
{
    *this = ClientPreferences();
    if (!Paths::fileExists(path))
        return;
    const QSettings ini(path, QSettings::IniFormat);
    notifications = IniSettings::readFlag(ini, kNotificationsKey, notifications);
    notifySenderOnly = IniSettings::readFlag(ini, kSenderOnlyKey, notifySenderOnly);
    // A list over 512 characters is dropped whole, not cut: 512 are kept, 513 leave the empty
    // default.
    const QString words = IniSettings::readText(ini, kHighlightWordsKey, highlightWords);
    if (words.size() <= kMaxHighlightWordsLength)
        highlightWords = words;
    showUserList = IniSettings::readFlag(ini, kUserListKey, showUserList);
    paneTimeStamps = IniSettings::readFlag(ini, kPaneStampsKey, paneTimeStamps);
    logTimeStamps = IniSettings::readFlag(ini, kLogStampsKey, logTimeStamps);
    windowSize = IniSettings::readSize(ini, kWindowGroup, kMaxWindowSide);
    // A stored 3 lies outside 0 to 2 and gives 2 again, the default.
    readAloud = IniSettings::readInt(ini, kReadAloudKey, kReadAloudEverything, kReadAloudNothing, kReadAloudEverything);
    logBound = ChatLog::LogBound::read(ini);
}

PositionalFile::WriteResult ClientPreferences::save(const QString &path) const
{
    return IniSettings::write(path, [this](QSettings &ini) {
        ini.setValue(kNotificationsKey, notifications);
        ini.setValue(kSenderOnlyKey, notifySenderOnly);
        ini.setValue(kHighlightWordsKey, highlightWords);
        ini.setValue(kUserListKey, showUserList);
        ini.setValue(kPaneStampsKey, paneTimeStamps);
        ini.setValue(kLogStampsKey, logTimeStamps);
        IniSettings::writeSize(ini, kWindowGroup, windowSize);
        ini.setValue(kReadAloudKey, readAloud);
        logBound.write(ini);
    });
}
