#include "server/app/serverprogram.h"

#include "common/net/protocol.h"
#include "server/core/servercore.h"
#include "server/core/serverpane.h"
#include "server/core/serverpingsock.h"
#include "server/settings/banfile.h"
#include "server/settings/serverlog.h"

namespace {

using Failure = ServerProgram::Failure;

std::optional<Failure> failureOf(const ServerLog::Result &logged, const ServerSettings &settings)
{
    if (logged.outcome == ServerLog::Outcome::FolderMissing)
        return Failure{Failure::Kind::LogFolderMissing, QStringLiteral("No Log"),
                       QStringLiteral("Log Dir Does Not Exist! Log Will Not Be Saved This Time. (")
                           + settings.LogDirectory + u')'};
    if (logged.outcome == ServerLog::Outcome::WriteFailed)
        return Failure{Failure::Kind::LogNotSaved, QStringLiteral("Log Not Saved"), ServerLog::failureMessage(logged)};
    return std::nullopt;
}

} // namespace

ServerProgram::ServerProgram(const QString &settingsFile)
    : m_settingsFile(settingsFile)
{
}

// The search answers and the core go before the settings they read.
ServerProgram::~ServerProgram()
{
    closeCore();
}

void ServerProgram::closeCore()
{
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
    Q_ASSERT(!m_core);
    m_core = std::make_unique<ServerCore>(m_settings, pane, player, limits);
    return *m_core;
}

void ServerProgram::serveTheNetwork()
{
    m_pingSock = std::make_unique<ServerPingSock>(*m_core);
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

void ServerProgram::overrideListenPort(quint16 port)
{
    m_core->chatServer().overrideListenPort(port);
}

void ServerProgram::overrideUserLimit(int userLimit)
{
    if (!m_savedUserLimit)
        m_savedUserLimit = m_settings.UserLimit;
    m_settings.UserLimit = QString::number(userLimit);
}

std::optional<Failure> ServerProgram::saveLog(const QString &paneText) const
{
    return failureOf(ServerLog::SaveServerLog(m_settings, paneText), m_settings);
}

std::optional<Failure> ServerProgram::saveLeavingLines(const QString &lines) const
{
    return failureOf(ServerLog::SaveLeavingLines(m_settings, lines), m_settings);
}

QList<Failure> ServerProgram::runExitSteps(const std::function<QString()> &paneText)
{
    QList<Failure> failures;
    if (m_exitStepsDone)
        return failures;
    m_exitStepsDone = true;
    if (m_core)
        m_core->chatServer().shutDownQuietly();

    if (m_savedUserLimit)
        m_settings.UserLimit = *m_savedUserLimit;
    if (!m_settingsFile.isEmpty()) {
        const PositionalFile::WriteResult saved = m_settings.save(m_settingsFile);
        if (!saved.ok)
            failures.append(
                {Failure::Kind::SettingsNotSaved, QStringLiteral("Settings Not Saved"),
                 QStringLiteral("The settings could not be saved to %1 (%2).").arg(m_settingsFile, saved.error)});
    }
    if (const std::optional<Failure> logged = saveLog(paneText()))
        failures.append(*logged);
    return failures;
}
