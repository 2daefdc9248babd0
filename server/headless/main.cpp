// parlino-serverd: the chat server without a window, for a machine with no
// display or a system service. It reads and writes servcfg.cfg and
// server.log in its working folder as the windowed server does, writes its
// pane to standard output, answers server searches, and takes chat from
// standard input. A termination signal saves the settings and the log.

#include "common/core/epolleventdispatcher.h"
#include "common/core/exitsignals.h"
#include "common/core/silentplayer.h"
#include "common/io/livelog.h"
#include "common/io/programoptions.h"
#include "server/core/chatserver.h"
#include "server/core/servercore.h"
#include "server/core/serverpane.h"
#include "server/core/serverpingsock.h"
#include "server/headless/consoleinput.h"
#include "server/headless/terminalpane.h"
#include "server/settings/banfile.h"
#include "server/settings/serverlog.h"
#include "server/settings/serversettings.h"
#include "server/web/webface.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

struct Options
{
    std::optional<quint16> port;
    std::optional<int> userLimit;
    std::optional<quint16> webPort;
};

void complain(const QString &text)
{
    std::fprintf(stderr, "parlino-serverd: %s\n", qUtf8Printable(text));
}

// A log that could not be written is told on standard error; the server
// goes on.
void reportLog(const ServerLog::Result &logged, const ServerSettings &settings)
{
    if (logged.outcome == ServerLog::Outcome::FolderMissing)
        complain(QStringLiteral("no log written: the log folder %1 does not exist").arg(settings.LogDirectory));
    else if (logged.outcome == ServerLog::Outcome::WriteFailed)
        complain(ServerLog::failureMessage(logged));
}

// Parses the command line and enters the folder to work in; ends the
// program on --help, --version and on a value it cannot use.
Options parseOptions(const QCoreApplication &app)
{
    ProgramOptions programOptions(QStringLiteral("The Parlino chat server without a window."));
    QCommandLineParser &parser = programOptions.parser();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Listen on <port> for this run (the settings keep theirs)."),
                                  QStringLiteral("port"));
    const QCommandLineOption userLimit(QStringLiteral("user-limit"),
                                       QStringLiteral("Admit at most <count> users for this run (1 to 999)."),
                                       QStringLiteral("count"));
    const QCommandLineOption webPort(
        QStringLiteral("web-port"),
        QStringLiteral("Serve the web page for browsers on <port> for this run, 0 for none (the settings keep "
                       "Web/Port in parlino-server.ini)."),
        QStringLiteral("port"));
    parser.addOptions({port, userLimit, webPort});
    programOptions.process(app);

    Options options;
    if (parser.isSet(port)) {
        bool ok = false;
        const uint value = parser.value(port).toUInt(&ok);
        if (!ok || value == 0 || value > 65535) {
            complain(QStringLiteral("--port takes a number from 1 to 65535"));
            std::exit(2);
        }
        options.port = quint16(value);
    }
    if (parser.isSet(userLimit)) {
        bool ok = false;
        const int value = parser.value(userLimit).toInt(&ok);
        if (!ok || value < 1 || value > 999) {
            complain(QStringLiteral("--user-limit takes a number from 1 to 999"));
            std::exit(2);
        }
        options.userLimit = value;
    }
    if (parser.isSet(webPort)) {
        bool ok = false;
        const uint value = parser.value(webPort).toUInt(&ok);
        if (!ok || value > 65535) {
            complain(QStringLiteral("--web-port takes a number from 0 to 65535"));
            std::exit(2);
        }
        options.webPort = quint16(value);
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    // Not GLib's loop: a server needs nothing of GLib's, and leaving it out
    // keeps 300 kB of its code out of memory. The main loop is one that asks
    // the kernel only for the sockets that are ready, whatever the number of
    // clients; any other thread gets Qt's own.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
#ifdef Q_OS_LINUX
    QCoreApplication::setEventDispatcher(new EpollEventDispatcher);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlino-serverd"));
    const Options options = parseOptions(app);

    ServerSettings settings;
    if (settings.load(ServerSettings::fileName()) == ServerSettings::LoadOutcome::CorruptUsedDefaults)
        complain(QStringLiteral("Setup File Corrupted! Using Default Options"));

    QFile output;
    // Each line leaves at once, a pipe to a journal included.
    output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Every line reaches server.log as it is shown, as in the window.
    LiveLog log([&settings] { return ServerLog::placeOf(settings); });
    QObject::connect(&log, &LiveLog::writeFailed, &app,
                     [&settings](const ServerLog::Result &failed) { reportLog(failed, settings); });
    TerminalPane pane(output, [&log](const QString &lines) { log.addLines(ServerLog::fileName(), lines); });
    SilentPlayer bell;
    ServerCore core(settings, pane, bell);
    ServerPingSock pingSock(core);
    WebFace webFace(core.chatServer(), core.banList(), core.pane(), settings);
    webFace.overridePort(options.webPort);
    core.keepBansIn(BanFile::besideSettings(ServerSettings::fileName()));

    // The exit steps of the window, reported on standard error.
    ExitSignals exitSignals;
    const QString savedUserLimit = settings.UserLimit;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &app, [&] {
        core.chatServer().shutDownQuietly();
        settings.UserLimit = savedUserLimit; // an override lasts one run
        const PositionalFile::WriteResult saved = settings.save(ServerSettings::fileName());
        if (!saved.ok)
            complain(QStringLiteral("the settings could not be saved to %1 (%2)")
                         .arg(ServerSettings::fileName(), saved.error));
        reportLog(log.endEntry(ServerLog::fileName(), pane.unfinishedLine()), settings);
        QCoreApplication::exit(0);
    });

    ConsoleInput console(STDIN_FILENO);
    QObject::connect(&console, &ConsoleInput::lineEntered, &core, &ServerCore::sendOperatorLine);
    QObject::connect(&console, &ConsoleInput::lineRefused, &app, [] {
        complain(QStringLiteral("that line is longer than one message can hold; nothing was sent"));
    });

    for (const QString &line : settings.checkPaths())
        core.pane().ShowLine(TextRole::Stat, Wire::StatTag + line);
    // No options dialog here: the line says where the password is set.
    if (const QString why = settings.operatorsOffLine(ServerSettings::EditedIn::SettingsFile); !why.isEmpty())
        core.pane().ShowLine(TextRole::Stat, Wire::StatTag + why);

    // A server without a window is there to serve: it starts at once,
    // whatever the window would do at start-up.
    if (options.port)
        core.chatServer().overrideListenPort(options.port);
    if (options.userLimit)
        settings.UserLimit = QString::number(*options.userLimit);
    if (!core.chatServer().start())
        return 1; // the pane has said why
    return app.exec();
}
