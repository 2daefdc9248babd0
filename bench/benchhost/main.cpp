// parlino-benchhost: the server core without its window, for the benchmarks.
//
// Runs ServerCore on the loopback address and the given port with the given
// user limit, as the benchmarks configure the real programs (one address may
// fill the server, no chat rate limits); what the server would show in its
// pane and play is dropped.
// Measured beside the real program, it tells the core's own cost from the
// window's.

#include "common/core/epolleventdispatcher.h"
#include "common/core/silentplayer.h"
#include "server/core/servercore.h"
#include "server/settings/serversettings.h"
#include "tests/support/discardingpane.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGTERM and SIGINT end the event loop, so profilers that write their
// data at exit (heaptrack, callgrind) get to write it. The handler only
// writes a byte; the loop reads it.
int g_quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_quitPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    // The loop of the server without a window.
    QCoreApplication::setEventDispatcher(new EpollEventDispatcher);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype portAt = args.indexOf(QStringLiteral("--port"));
    const qsizetype limitAt = args.indexOf(QStringLiteral("--user-limit"));
    bool ok = portAt > 0 && portAt + 1 < args.size();
    const uint port = ok ? args.at(portAt + 1).toUInt(&ok) : 0;
    if (!ok || port == 0 || port > 65535) {
        std::fprintf(stderr, "usage: parlino-benchhost --port P [--user-limit N]\n");
        return 2;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_quitPipe) == 0) {
        auto *quitNotifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(quitNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGTERM, onQuitSignal);
        std::signal(SIGINT, onQuitSignal);
    }

    ServerSettings settings;
    settings.UserLimit = limitAt > 0 && limitAt + 1 < args.size() ? args.at(limitAt + 1) : QStringLiteral("999");
    // The generator's clients all come from 127.0.0.1 and flood on purpose.
    settings.preferences.connectionsPerAddress = ServerLimits::kMaxUserLimit;
    settings.preferences.floodLimits = false;
    DiscardingPane pane;
    SilentPlayer player;
    ServerCore core(settings, pane, player);
    core.chatServer().overrideListenPort(quint16(port));
    core.chatServer().overrideListenAddress(QHostAddress::LocalHost);
    if (!core.chatServer().start()) {
        std::fprintf(stderr, "parlino-benchhost: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    return app.exec();
}
