#pragma once

#include "common/io/livelog.h"
#include "common/io/settingskeeper.h"
#include "server/core/serverlimits.h"
#include "server/settings/serversettings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PaneSink;
class ServerCore;
class ServerPingSock;
class WebFace;
class WavePlayer;

// The server as a program runs it, whichever face it shows: the settings
// read at start and saved at exit, the core over the face's pane, the
// answers to server searches, the bans kept beside the settings, the checks
// told at start, the log and the exit steps. `parlino-server` puts a window
// over it, `parlino-serverd` a terminal; neither repeats what is here.
//
// Qt Core and Network only. A step that fails comes back as a Failure for
// the face to show its own way (a message box, standard error); the program
// itself never stops for one.
class ServerProgram : public QObject
{
    Q_OBJECT

public:
    struct Failure
    {
        enum class Kind {
            SettingsNotSaved,
            LogFolderMissing, // the window has a message of its own for it
            LogNotSaved,
        };
        Kind kind;
        QString caption; // a title for a message box
        QString text;    // one sentence that names the file and the reason
    };

    // The settings live in `settingsFile`. An empty name reads nothing and
    // saves nothing: the program then runs on the settings it is given, as
    // the core's tests want it.
    explicit ServerProgram(const QString &settingsFile = ServerSettings::fileName());
    ~ServerProgram() override;

    ServerSettings &settings() { return m_settings; }
    // Reads the settings file, before anything uses a setting.
    ServerSettings::LoadOutcome loadSettings();

    // Builds the core over the face's pane and player, which must outlive
    // the program. Once; the face calls it as soon as its pane exists.
    ServerCore &openCore(PaneSink &pane, WavePlayer &player, const ServerLimits &limits = {});
    ServerCore &core() { return *m_core; }
    // The face that opened the core is going, and its pane with it: the
    // core and the search answers end here.
    void closeCore();
    bool hasCore() const { return m_core != nullptr; }

    // What a running program offers beyond the chat port: answers to server
    // searches while the chat service runs, the web page and its WebSocket
    // (on `webPort` for this run when given; Web/Port is read at each start
    // of the chat service), and bans read from and written to the file
    // beside the settings. After openCore(); tests leave them out, since
    // they bind fixed ports and a file of the working folder.
    void serveTheNetwork(std::optional<quint16> webPort = std::nullopt);

    // The checks told in the pane at start: a log folder or sound file that
    // is gone, a path the settings file cannot hold, and why operators are
    // off, with the place the password is set (`passwordSetIn`).
    void tellStartChecks(ServerSettings::EditedIn passwordSetIn);

    // From now on the settings file follows every change soon after it is
    // made (SettingsKeeper), so a kill loses none; until the exit steps.
    void keepSettingsSaved();

    // For this run only: the saved settings keep their own.
    void overrideListenPort(quint16 port);
    void overrideUserLimit(int userLimit);

    // server.log: the pane's lines as it completes them, and the end of an
    // entry (Clear Chat) with the pane's unfinished last line; nothing comes
    // back when logging is off or the write went through.
    void logLines(const QString &lines);
    std::optional<Failure> endLogEntry(const QString &unfinishedLine);
    LiveLog &chatLog() { return m_log; }

    // Closes every connection, saves the settings and ends the log's entry
    // with the pane's unfinished line, read once the connections are
    // closed. Runs once, whichever way the program ends; later calls return
    // nothing.
    QList<Failure> runExitSteps(const std::function<QString()> &unfinishedLine);
    bool exitStepsDone() const { return m_exitStepsDone; }

Q_SIGNALS:
    // A write in the middle of the chat failed (the log, the settings kept
    // saved); the program goes on and tries again.
    void failedMeanwhile(const ServerProgram::Failure &failure);

private:
    const QString m_settingsFile;
    ServerSettings m_settings;
    LiveLog m_log;
    SettingsKeeper<ServerSettings> m_settingsKeeper;
    std::unique_ptr<ServerCore> m_core;
    std::unique_ptr<ServerPingSock> m_pingSock;
    std::unique_ptr<WebFace> m_webFace;
    // The user limit of the settings file while an override holds.
    std::optional<QString> m_savedUserLimit;
    bool m_exitStepsDone = false;
};
