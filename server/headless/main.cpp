// parlino-serverd: the chat server without a window, for a machine with no
// display or a system service. It reads and writes servcfg.cfg and
// server.log in its working folder as the windowed server does, writes its
// pane to standard output, answers server searches, and takes chat from
// standard input. A termination signal saves the settings and the log.

#include "common/core/epolleventdispatcher.h"
#include "common/core/exitsignals.h"
#include "common/core/silentplayer.h"
#include "common/io/programoptions.h"
#include "common/net/portnumber.h"
#include "server/app/serverprogram.h"
#include "server/core/servercore.h"
#include "server/headless/consoleinput.h"
#include "server/headless/terminalpane.h"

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
        const std::optional<quint16> value = PortNumber::from(parser.value(port));
        if (!value) {
            complain(QStringLiteral("--port takes a number from 1 to 65535"));
            std::exit(2);
        }
        options.port = *value;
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

    ServerProgram program;
    if (program.loadSettings() == ServerSettings::LoadOutcome::CorruptUsedDefaults)
        complain(QStringLiteral("Setup File Corrupted! Using Default Options"));

    QFile output;
    // Each line leaves at once, a pipe to a journal included.
    output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Every line reaches server.log as it is shown, as in the window.
    TerminalPane pane(output, [&program](const QString &lines) { program.logLines(lines); });
    QObject::connect(&program, &ServerProgram::failedMeanwhile, &app,
                     [](const ServerProgram::Failure &failure) { complain(failure.text); });
    SilentPlayer bell;
    ServerCore &core = program.openCore(pane, bell);
    program.serveTheNetwork(options.webPort);

    // The exit steps of the window, reported on standard error.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &app, [&program, &pane] {
        for (const ServerProgram::Failure &failure : program.runExitSteps([&pane] { return pane.unfinishedLine(); }))
            complain(failure.text);
        QCoreApplication::exit(0);
    });

    ConsoleInput console(STDIN_FILENO);
    QObject::connect(&console, &ConsoleInput::lineEntered, &app,
                     [&core](const QString &line) { core.controls().sendOperatorLine(line); });
    QObject::connect(&console, &ConsoleInput::lineRefused, &app, [] {
        complain(QStringLiteral("that line is longer than one message can hold; nothing was sent"));
    });

    // No options dialog here: the line says where the password is set.
    program.tellStartChecks(ServerSettings::EditedIn::SettingsFile);

    // A server without a window is there to serve: it starts at once,
    // whatever the window would do at start-up.
    if (options.port)
        program.overrideListenPort(*options.port);
    if (options.userLimit)
        program.overrideUserLimit(*options.userLimit);
    const int status = core.chatServer().start() ? app.exec() : 1; // 1: the pane has said why
    // The core writes to the pane and the bell: it goes before them.
    program.closeCore();
    return status;
}
