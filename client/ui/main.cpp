#include "frmclient.h"
#include "ui/exitsignals.h"
#include "ui/icons.h"
#include "ui/singleinstance.h"
#include "ui/soundplayer.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlino"));
    QApplication::setWindowIcon(Icons::clientApplication());

    // A second start brings the running copy forward and ends here, before
    // any setting is read or any window shown.
    SingleInstance instance(QStringLiteral("parlino"));
    if (!instance.claim())
        return 0;

    SoundPlayer player;
    FrmClient window(player);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &FrmClient::bringToFront);

    // A kill, Ctrl+C or the desktop session ending saves like closing the
    // window does, without windows nobody may be there to answer. exit()
    // rather than quit(): it also ends the loop of a modal window, the splash
    // and the settings message before the main loop runs included.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::exitRequested, &window, [&window] {
        window.runExitSteps(FrmClient::ExitInteraction::Quiet);
        QCoreApplication::exit(0);
    });
    // Closing the window ends the program even while another window of it
    // (help, a transfer) is still open.
    QObject::connect(&window, &FrmClient::unloaded, &app, &QApplication::quit, Qt::QueuedConnection);

    if (!window.Load())
        return 0;
    return app.exec();
}
