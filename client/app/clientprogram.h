#pragma once

#include <memory>

class ClientDiscoverySocket;
class DesktopNotifier;
class ClientSideChannels;
class ExitSignals;
class SingleInstance;
class SoundPlayer;

namespace ClientUi {
class FrmClient;
}

// The whole client as the program runs it: the one-copy check, the main
// window with its side channels and server search, and the exit hooks.
// `main` holds one; the start-up benchmark runs the very same start.
class ClientProgram
{
public:
    ClientProgram();
    ~ClientProgram();

    // The start, up to the shown main window. False when the program ends
    // here: another copy runs (and was brought forward), or an exit was asked
    // for during the start.
    bool start();

    ClientUi::FrmClient &window() { return *m_window; }

private:
    void connectServerFinder();

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<SoundPlayer> m_player;
    // Before the window, so it goes after it.
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<ClientUi::FrmClient> m_window;
    // Declared after the window, so they go before it: their windows close
    // while the main window still exists.
    std::unique_ptr<ClientSideChannels> m_sideChannels;
    ClientDiscoverySocket *m_pingSock = nullptr; // owned by the window
    std::unique_ptr<ExitSignals> m_exitSignals;
};
