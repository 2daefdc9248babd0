#include "common/core/exitsignals.h"
#include "common/io/programoptions.h"
#include "common/ui/singleinstance.h"
#include "common/ui/soundplayer.h"
#include "server/app/serverprogram.h"
#include "server/ui/frmserver.h"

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

    ServerProgram program;
    const ServerSettings::LoadOutcome loaded = program.loadSettings();

    SoundPlayer player;
    FrmServer window(program, player);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &FrmServer::bringToFront);
    program.serveTheNetwork();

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
