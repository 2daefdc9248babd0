#include "frmserver.h"
#include "net/discoveryaddress.h"
#include "net/discoveryresponder.h"
#include "net/protocol.h"
#include "servercore.h"
#include "serversettings.h"
#include "ui/exitsignals.h"
#include "ui/singleinstance.h"
#include "ui/soundplayer.h"

#include <QApplication>

namespace {

// PingSock answers server searches exactly while the chat service runs, with
// the address and port it really listens on.
void answerSearchesWhileRunning(ServerCore &core, DiscoveryResponder &pingSock)
{
    QObject::connect(&core.chatServer(), &ChatServer::chatServiceStarted, &pingSock, [&core, &pingSock] {
        if (!pingSock.start())
            core.pane().ShowLine(TextRole::Stat, Wire::StatTag + pingSock.failureLine());
    });
    QObject::connect(&core.chatServer(), &ChatServer::chatServiceStopped, &pingSock, &DiscoveryResponder::stop);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlino Server"));

    // A second copy raises the first and ends before it reads any setting.
    SingleInstance instance(QStringLiteral("parlino-server"));
    if (!instance.claim())
        return 0;

    ServerSettings settings;
    const ServerSettings::LoadOutcome loaded = settings.load(ServerSettings::fileName());

    SoundPlayer player;
    FrmServer window(settings, player);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &FrmServer::bringToFront);

    ServerCore &core = window.core();
    DiscoveryResponder pingSock([&core] {
        const ChatServer &server = core.chatServer();
        return Discovery::ReplyFields{Discovery::DedicatedServerName,
                                      Discovery::announcedAddress(server.listeningAddress()),
                                      QString::number(server.listeningPort())};
    });
    answerSearchesWhileRunning(core, pingSock);

    // Ended from outside: the same exit steps, reported on stderr, since no
    // one may be there to close a window.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &window, [&window] {
        window.runExitSteps(FrmServer::ExitMode::Quiet);
        QApplication::quit();
    });

    window.runLoadSteps(loaded);
    // Told to end during the load (inside the start-up prompt): the exit
    // steps have run, and a quit asked for then is not seen by exec().
    if (window.exitStepsDone())
        return 0;
    return app.exec();
}
