#include "ui/exitsignals.h"
#include "frmserver.h"
#include "ui/nosetupfile.h"
#include "serversettings.h"
#include "ui/soundplayer.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlino Server"));

    ServerSettings settings;
    const ServerSettings::LoadOutcome loaded = settings.load(ServerSettings::fileName());

    SoundPlayer player;
    player.setFileName(settings.WakeUpSoundFile);
    FrmServer window(settings, player);
    window.show();

    if (loaded == ServerSettings::LoadOutcome::CorruptUsedDefaults) {
        NoSetupFile message(&window);
        message.exec();
    }

    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &window, [&window] {
        window.runExitSteps();
        QApplication::quit();
    });

    if (settings.StartServerOnStartup == u"1")
        window.startServer();
    return app.exec();
}
