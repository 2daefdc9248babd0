#include "server/settings/serverlog.h"

#include "common/io/chatlog.h"
#include "server/settings/serversettings.h"

namespace ServerLog {

QString fileName()
{
    return QStringLiteral("server.log");
}

Result SaveServerLog(const ServerSettings &settings, const QString &paneText)
{
    if (settings.LogOn != u"1")
        return {Outcome::NotLogging, {}, {}};

    const ChatLog::Result written = ChatLog::append(settings.LogDirectory, fileName(), paneText);
    switch (written.outcome) {
    case ChatLog::Outcome::Written: return {Outcome::Written, written.path, {}};
    case ChatLog::Outcome::FolderMissing: return {Outcome::FolderMissing, written.path, {}};
    case ChatLog::Outcome::WriteFailed: return {Outcome::WriteFailed, written.path, written.error};
    }
    return {Outcome::WriteFailed, written.path, written.error};
}

QString failureMessage(const Result &result)
{
    return QStringLiteral("The chat log could not be written to %1 (%2). This part of the chat is not logged.")
        .arg(result.path, result.error);
}

} // namespace ServerLog
