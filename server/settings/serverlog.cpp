/*
 * Derives from the settings whether, where and how large the chat log may grow, and words a failed
 * write for the operator; it keeps no state.
 */
#include "server/settings/serverlog.h"

#include "server/settings/serversettings.h"

namespace ServerLog {

QString fileName()
{
    return QStringLiteral("server.log");
}

LogPlace placeOf(const ServerSettings &settings)
{
    return {settings.LogOn == u"1", settings.LogDirectory, settings.preferences.logBound};
}

QString failureMessage(const Result &result)
{
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("The chat log could not be written to %1 (%2). This part of the chat is not logged.")
        .arg(result.path, result.error);
}

} // namespace ServerLog
