#include "client/app/clientprogram.h"

#include "client/discovery/core/clientdiscoverysocket.h"
#include "client/discovery/ui/serversearch.h"
#include "client/notify/freedesktopnotifier.h"
#include "client/sidechannels/clientsidechannels.h"
#include "client/ui/frmclient.h"
#include "common/core/exitsignals.h"
#include "common/ui/chatpane.h"
#include "common/ui/singleinstance.h"
#include "common/ui/soundplayer.h"

#include <QApplication>

using ClientUi::FrmClient;

ClientProgram::ClientProgram() = default;

ClientProgram::~ClientProgram()
{
    // The side channels' windows close while the main window still exists.
    m_sideChannels.reset();
}

bool ClientProgram::start()
{
    // A second start brings the running copy forward and ends here, before
    // any setting is read or any window shown.
    m_instance = std::make_unique<SingleInstance>(QStringLiteral("parlino"));
    if (!m_instance->claim())
        return false;

    m_player = std::make_unique<SoundPlayer>();
    m_window = std::make_unique<FrmClient>(*m_player);
    FrmClient &window = *m_window;
    m_notifier = std::make_unique<FreedesktopNotifier>(FreedesktopNotifier::desktopSessionBus());
    window.setDesktopNotifier(m_notifier.get());
    QObject::connect(m_instance.get(), &SingleInstance::activationRequested, &window, &FrmClient::bringToFront);

    m_sideChannels = std::make_unique<ClientSideChannels>(window, window.core(), window.settings(), window.paneSink());
    window.setSideChannels(m_sideChannels.get());
    m_pingSock =
        ClientDiscoverySocket::createForSession(window.session(), window.settings(), window.paneSink(), &window);
    connectServerFinder();

    // A kill, Ctrl+C or the desktop session ending saves like closing the
    // window does, without windows nobody may be there to answer. exit()
    // rather than quit(): it also ends the loop of a modal window, the splash
    // and the settings message before the main loop runs included.
    m_exitSignals = std::make_unique<ExitSignals>();
    QObject::connect(m_exitSignals.get(), &ExitSignals::exitRequested, &window, [&window] {
        window.runExitSteps(FrmClient::ExitInteraction::Quiet);
        QCoreApplication::exit(0);
    });
    // Closing the window ends the program even while another window of it
    // (help, a transfer) is still open.
    QObject::connect(&window, &FrmClient::unloaded, qApp, &QApplication::quit, Qt::QueuedConnection);

    return window.Load();
}

// "Find Servers" in the connect dialog searches from the window's PingSock.
void ClientProgram::connectServerFinder()
{
    ClientUi::ServerSearch::connectFindServers(*m_window, *m_pingSock);
}
