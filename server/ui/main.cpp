#include "common/core/exitsignals.h"
#include "common/io/programoptions.h"
#include "common/ui/singleinstance.h"
#include "common/ui/soundplayer.h"
#include "server/core/servercore.h"
#include "server/core/serverpingsock.h"
#include "server/settings/banfile.h"
#include "server/settings/serversettings.h"
#include "server/ui/frmserver.h"
#include "server/web/webface.h"

#include <QApplication>

using ServerUi::FrmServer;

int main(int argc, char *argv[])
{
    const QString name = QStringLiteral("Parlino Server");
    const QString description = QStringLiteral("The Parlino chat server.");
    ProgramOptions::answerWithoutDisplay(argc, argv, name, description);
    QApplication app(argc, argv);
    QApplication::setApplicationName(name);
    ProgramOptions(description).process(app);

    // A second copy raises the first and ends before it reads any setting.
    SingleInstance instance(QStringLiteral("parlino-server"));
    if (!instance.claim())
        return 0;

    ServerSettings settings;
    const ServerSettings::LoadOutcome loaded = settings.load(ServerSettings::fileName());

    SoundPlayer player;
    FrmServer window(settings, player);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &FrmServer::bringToFront);

    ServerPingSock pingSock(window.core());
    // Web/Port is read at each start of the chat service, so a port set in
    // the settings file applies from the next start.
    WebFace webFace(window.core().chatServer(), window.core().banList(), window.core().pane(), settings);
    window.core().keepBansIn(BanFile::besideSettings(ServerSettings::fileName()));

    // Ended from outside: the same exit steps, reported on stderr, since no
    // one may be there to close a window. exit() rather than quit(): it also
    // ends the loop of a modal window, the start-up prompt shown before the
    // main loop runs included, where quit() does nothing.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &window, [&window] {
        window.runExitSteps(FrmServer::ExitMode::Quiet);
        QCoreApplication::exit(0);
    });

    window.runLoadSteps(loaded);
    // Told to end during the load (inside the start-up prompt): the exit
    // steps have run, and a quit asked for then is not seen by exec().
    if (window.exitStepsDone())
        return 0;
    return app.exec();
}
