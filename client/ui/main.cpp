#include "dlgconnect.h"
#include "frmclient.h"
#include "discovery/core/clientdiscoverysocket.h"
#include "discovery/ui/findserv.h"
#include "sidechannels/clientsidechannels.h"
#include "ui/chatpane.h"
#include "ui/exitsignals.h"
#include "ui/icons.h"
#include "ui/singleinstance.h"
#include "ui/soundplayer.h"

#include <QApplication>

namespace {

// "Find Servers" in the connect dialog: the network of this machine's chat
// address is searched, and a choice fills the dialog's address box and the
// port of the next connection.
void connectServerFinder(FrmClient &window, ClientDiscoverySocket &pingSock)
{
    QObject::connect(&window, &FrmClient::findServersRequested, &window, [&window, &pingSock](dlgConnect &owner) {
        FindServ finder(pingSock, window.session().LocalIP(), &owner);
        QObject::connect(&finder, &FindServ::serverChosen, &owner,
                         [&window, &owner](const QString &address, const QString &port) {
                             window.settings().PortNumber = port;
                             owner.setAddress(address);
                         });
        finder.exec();
    });
}

} // namespace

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

    // Declared after the window, so they go before it: their windows close
    // while the main window still exists.
    ClientSideChannels sideChannels(window, window.core(), window.settings(), window.pane());
    window.setSideChannels(&sideChannels);
    ClientDiscoverySocket *pingSock =
        ClientDiscoverySocket::createForSession(window.session(), window.settings(), window.pane(), &window);
    connectServerFinder(window, *pingSock);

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
