#include "client/settings/clientchatlog.h"

#include "common/io/paths.h"

#include <utility>

namespace {

const QString kLogSuffix = QStringLiteral(".log");
const QString kFallbackBaseName = QStringLiteral("Remote");

// Most file systems here refuse a name longer than this many bytes. A peer
// picks its own nickname with no length limit on receipt, and a log that
// cannot be created would lose the chat.
constexpr qsizetype kMaxFileNameBytes = 255;

} // namespace

QString ClientChatLog::fileNameFor(const QString &remoteName)
{
    const QString base = Paths::plainFileName(remoteName);
    QString name = base + kLogSuffix;
    if (!Paths::isUsableFileName(base) || name.toUtf8().size() > kMaxFileNameBytes)
        return kFallbackBaseName + kLogSuffix;
    return name;
}

LogPlace ClientChatLog::placeOf(const ClientSettings &settings)
{
    return {ClientSettings::isOn(settings.LogOn), settings.LogDirectory, settings.preferences.logBound};
}

ClientChatLog::ClientChatLog(const ClientSettings &settings, QObject *parent)
    : QObject(parent)
    , m_log([&settings] { return placeOf(settings); })
    , m_fileName(kFallbackBaseName + kLogSuffix)
{
    m_nameWait.setSingleShot(true);
    connect(&m_nameWait, &QTimer::timeout, this, &ClientChatLog::nameWaitOver);
    connect(&m_log, &LiveLog::writeFailed, this, &ClientChatLog::writeFailed);
}

void ClientChatLog::linesShown(const QString &lines)
{
    if (!m_nameWait.isActive()) {
        m_log.addLines(m_fileName, lines);
        return;
    }
    m_waiting += lines;
    // A flood before the name comes is not held longer than the log holds.
    if (m_waiting.size() > LiveLog::kMaxHeldCharacters)
        nameWaitOver();
}

void ClientChatLog::conversationStarted()
{
    // The conversation before ends without a name.
    if (m_nameWait.isActive())
        nameWaitOver();
    m_awaitingName = true;
    m_nameWait.start(kNameWaitMs);
}

void ClientChatLog::remoteNamed(const QString &name)
{
    if (!m_awaitingName)
        return;
    m_awaitingName = false;
    m_nameWait.stop();
    logTo(fileNameFor(name));
}

void ClientChatLog::nameWaitOver()
{
    m_nameWait.stop();
    logTo(kFallbackBaseName + kLogSuffix);
}

void ClientChatLog::logTo(const QString &fileName)
{
    m_fileName = fileName;
    m_log.addLines(m_fileName, std::exchange(m_waiting, {}));
}

ClientChatLog::Result ClientChatLog::endEntry(const QString &unfinishedLine)
{
    // Lines still waiting for a name belong to the entry that ends.
    if (m_nameWait.isActive())
        nameWaitOver();
    return m_log.endEntry(m_fileName, unfinishedLine);
}

QString ClientChatLog::currentFileName() const
{
    return m_nameWait.isActive() ? QString() : m_fileName;
}
