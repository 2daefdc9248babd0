/*
 * Ties one settings object to the core, the log and the settings keeper, which all work on it, so
 * a changed setting needs no copying between them. The calls have an order: loadSettings(), then
 * openCore(), then whatever goes through m_core without a test, such as serveTheNetwork(),
 * tellStartChecks() and overrideListenPort(). Failures travel two ways: those in the middle of a
 * run leave by the failedMeanwhile() signal, those of an ended log entry or the exit steps are
 * returned to the caller.
 */
#include "server/app/serverprogram.h"

#include "common/net/protocol.h"
#include "server/core/servercore.h"
#include "server/core/serverpane.h"
#include "server/core/serverpingsock.h"
#include "server/settings/banfile.h"
#include "server/settings/serverlog.h"
#include "server/web/webface.h"

namespace {

using Failure = ServerProgram::Failure;

Failure settingsNotSaved(const QString &file, const PositionalFile::WriteResult &saved)
{
    return {Failure::Kind::SettingsNotSaved, QStringLiteral("Settings Not Saved"),
            QStringLiteral("The settings could not be saved to %1 (%2).").arg(file, saved.error)};
}

std::optional<Failure> failureOf(const ServerLog::Result &logged, const ServerSettings &settings)
{
    if (logged.outcome == ServerLog::Outcome::FolderMissing)
        return Failure{Failure::Kind::LogFolderMissing, QStringLiteral("No Log"),
                       QStringLiteral("Log Dir Does Not Exist! Log Will Not Be Saved This Time. (")
                           + settings.LogDirectory + u')'};
    if (logged.outcome == ServerLog::Outcome::WriteFailed)
        return Failure{Failure::Kind::LogNotSaved, QStringLiteral("Log Not Saved"), ServerLog::failureMessage(logged)};
    // Every other outcome counts as no failure, so callers test the optional and need not know the
    // outcomes.
    return std::nullopt;
}

} // namespace

ServerProgram::ServerProgram(const QString &settingsFile)
    : m_settingsFile(settingsFile)
    , m_log([this] { return ServerLog::placeOf(m_settings); })
    , m_settingsKeeper(
          m_settings, [this](const ServerSettings &kept) { return kept.save(m_settingsFile); },
          [this](const PositionalFile::WriteResult &saved) {
              Q_EMIT failedMeanwhile(settingsNotSaved(m_settingsFile, saved));
          })
{
    connect(&m_log, &LiveLog::writeFailed, this, [this](const ServerLog::Result &failed) {
        if (const std::optional<Failure> failure = failureOf(failed, m_settings))
            Q_EMIT failedMeanwhile(*failure);
    });
}

// The search answers and the core go before the settings they read.
ServerProgram::~ServerProgram()
{
    closeCore();
}

void ServerProgram::closeCore()
{
    // The web face and the search answers were built on the core and its parts, so they go before
    // it. Resetting an empty pointer does nothing, so the destructor may call this again after the
    // face has.
    m_webFace.reset();
    m_pingSock.reset();
    m_core.reset();
}

ServerSettings::LoadOutcome ServerProgram::loadSettings()
{
    if (m_settingsFile.isEmpty())
        return ServerSettings::LoadOutcome::MissingUsedDefaults;
    return m_settings.load(m_settingsFile);
}

ServerCore &ServerProgram::openCore(PaneSink &pane, WavePlayer &player, const ServerLimits &limits)
{
    // One core at a time: closeCore() has to come before another openCore().
    Q_ASSERT(!m_core);
    m_core = std::make_unique<ServerCore>(m_settings, pane, player, limits);
    return *m_core;
}

void ServerProgram::serveTheNetwork(std::optional<quint16> webPort)
{
    m_pingSock = std::make_unique<ServerPingSock>(*m_core);
    m_webFace = std::make_unique<WebFace>(m_core->chatServer(), m_core->banList(), m_core->pane(), m_settings);
    m_webFace->overridePort(webPort);
    if (!m_settingsFile.isEmpty())
        m_core->keepBansIn(BanFile::besideSettings(m_settingsFile));
}

void ServerProgram::tellStartChecks(ServerSettings::EditedIn passwordSetIn)
{
    for (const QString &line : m_settings.checkPaths())
        m_core->pane().ShowLine(TextRole::Stat, Wire::StatTag + line);
    if (const QString why = m_settings.operatorsOffLine(passwordSetIn); !why.isEmpty())
        m_core->pane().ShowLine(TextRole::Stat, Wire::StatTag + why);
}

void ServerProgram::keepSettingsSaved()
{
    if (!m_settingsFile.isEmpty())
        m_settingsKeeper.start();
}

void ServerProgram::overrideListenPort(quint16 port)
{
    m_core->chatServer().overrideListenPort(port);
}

void ServerProgram::overrideUserLimit(int userLimit)
{
    // Only the first override stores the old limit. With "50" loaded, overrides to 10 and then 20
    // still leave "50" here; storing each time would leave "10" to be saved at exit.
    if (!m_savedUserLimit)
        m_savedUserLimit = m_settings.UserLimit;
    m_settings.UserLimit = QString::number(userLimit);
}

void ServerProgram::logLines(const QString &lines)
{
    m_log.addLines(ServerLog::fileName(), lines);
}

std::optional<Failure> ServerProgram::endLogEntry(const QString &unfinishedLine)
{
    return failureOf(m_log.endEntry(ServerLog::fileName(), unfinishedLine), m_settings);
}

QList<Failure> ServerProgram::runExitSteps(const std::function<QString()> &unfinishedLine)
{
    QList<Failure> failures;
    if (m_exitStepsDone)
        return failures;
    // Set before the work starts, so a call that arrives while the steps are still running also
    // returns an empty list.
    m_exitStepsDone = true;
    m_settingsKeeper.stop();
    if (m_core)
        m_core->chatServer().shutDownQuietly();

    // Put back before the save below, or the limit meant for this run would be written to the
    // file.
    if (m_savedUserLimit)
        m_settings.UserLimit = *m_savedUserLimit;
    if (!m_settingsFile.isEmpty()) {
        const PositionalFile::WriteResult saved = m_settings.save(m_settingsFile);
        if (!saved.ok)
            failures.append(settingsNotSaved(m_settingsFile, saved));
    }
    // The line is asked for only now, so it includes what the shutdown above wrote to the pane. A
    // failed save does not keep the log entry from being ended.
    if (const std::optional<Failure> logged = endLogEntry(unfinishedLine()))
        failures.append(*logged);
    return failures;
}
