#include "client/settings/clientchatlog.h"

#include "common/io/chatlog.h"
#include "common/io/paths.h"

namespace {

const QString kLogSuffix = QStringLiteral(".log");
const QString kFallbackBaseName = QStringLiteral("Remote");

// Most file systems here refuse a name longer than this many bytes. A peer
// picks its own nickname with no length limit on receipt, and a log that
// cannot be created would lose the chat.
constexpr qsizetype kMaxFileNameBytes = 255;

} // namespace

namespace ClientChatLog {

QString fileNameFor(const QString &remoteName)
{
    const QString base = Paths::plainFileName(remoteName);
    QString name = base + kLogSuffix;
    if (!Paths::isUsableFileName(base) || name.toUtf8().size() > kMaxFileNameBytes)
        return kFallbackBaseName + kLogSuffix;
    return name;
}

namespace {

Result resultOf(const ChatLog::Result &written)
{
    Result result;
    result.path = written.path;
    result.error = written.error;
    switch (written.outcome) {
    case ChatLog::Outcome::Written: result.outcome = Outcome::Written; break;
    case ChatLog::Outcome::FolderMissing: result.outcome = Outcome::FolderMissing; break;
    case ChatLog::Outcome::WriteFailed: result.outcome = Outcome::WriteFailed; break;
    }
    return result;
}

} // namespace

Result SaveChatLog(const ClientSettings &settings, const QString &remoteName, const QString &paneText)
{
    if (!ClientSettings::isOn(settings.LogOn))
        return {};
    return resultOf(ChatLog::append(settings.LogDirectory, fileNameFor(remoteName), paneText));
}

Result SaveLeavingLines(const ClientSettings &settings, const QString &remoteName, const QString &lines)
{
    if (!ClientSettings::isOn(settings.LogOn))
        return {};
    return resultOf(ChatLog::appendLeavingLines(settings.LogDirectory, fileNameFor(remoteName), lines));
}

} // namespace ClientChatLog
