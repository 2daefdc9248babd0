/*
 * Appends pane text to the chat log if the settings ask for it. Both save functions test LogOn,
 * hand folder, file name and text to ChatLog, and translate its answer into this namespace's own
 * Result, so callers depend on one set of outcomes.
 */
#include "server/settings/serverlog.h"

#include "common/io/chatlog.h"
#include "server/settings/serversettings.h"

namespace ServerLog {

QString fileName()
{
    return QStringLiteral("server.log");
}

namespace {

Result resultOf(const ChatLog::Result &written)
{
    switch (written.outcome) {
    case ChatLog::Outcome::Written: return {Outcome::Written, written.path, {}};
    case ChatLog::Outcome::FolderMissing: return {Outcome::FolderMissing, written.path, {}};
    case ChatLog::Outcome::WriteFailed: return {Outcome::WriteFailed, written.path, written.error};
    }
    // An outcome outside the three cases is reported as a failed write, so it cannot pass for
    // success.
    return {Outcome::WriteFailed, written.path, written.error};
}

} // namespace

Result SaveServerLog(const ServerSettings &settings, const QString &paneText)
{
    // Any value but exactly "1", an empty one included, ends here before ChatLog is called.
    if (settings.LogOn != u"1")
        return {Outcome::NotLogging, {}, {}};
    return resultOf(ChatLog::append(settings.LogDirectory, fileName(), paneText));
}

Result SaveLeavingLines(const ServerSettings &settings, const QString &lines)
{
    if (settings.LogOn != u"1")
        return {Outcome::NotLogging, {}, {}};
    return resultOf(ChatLog::appendLeavingLines(settings.LogDirectory, fileName(), lines));
}

QString failureMessage(const Result &result)
{
    return QStringLiteral("The chat log could not be written to %1 (%2). This part of the chat is not logged.")
        .arg(result.path, result.error);
}

} // namespace ServerLog
