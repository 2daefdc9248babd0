#pragma once

#include "client/game/core/tictactoelauncher.h"
#include "client/game/ui/ttt.h"
#include "client/transfer/core/saverules.h"
#include "client/transfer/core/transfertiming.h"
#include "client/transfer/ui/frmreceive.h"
#include "client/transfer/ui/frmsend.h"
#include "client/ui/sidechannels.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ClientCore;
class ClientSettings;
class PaneSink;
class QDialog;
class QWidget;

// The client's file transfer and game windows, as the main window reaches
// them: the send dialog and StartSend, StartReceive, StartTicTacToe, the game
// window kept beside the main window, and closing everything at exit.
//
// Transfer windows open under the main window. While one already sits there,
// the next takes the first free place below the ones that are open, so none
// hides another; a window keeps its place until it closes.
class ClientSideChannels : public QObject, public ClientUi::SideChannels
{
    Q_OBJECT

public:
    // The most receive windows open at once. Every offer opens one, and a
    // peer or a server can send offers faster than anyone answers them; no
    // one takes in more files at a time than this, and further offers are
    // ignored, with a line in the pane, until one closes.
    static constexpr int kMaxReceiveWindows = 8;

    // Everything given must outlive this object; the main window is the
    // parent of the windows opened here.
    ClientSideChannels(QWidget &mainWindow, ClientCore &core, ClientSettings &settings, PaneSink &pane,
                       QObject *parent = nullptr);
    ~ClientSideChannels() override;

    void openSendDialog() override;
    void openSendDialogFor(const QString &path) override;
    // Opens a receive window, unless kMaxReceiveWindows are open already.
    void StartReceive(const QString &hostIP, quint16 hostPort) override;
    void StartTicTacToe(int role) override;
    void mainWindowGeometryChanged() override;
    void closeAll() override;

    // A send window for one file, listening for the receiver; the send
    // dialog's last step.
    void StartSend(const QString &nameOfFile, const QString &pathToFile, const QString &hostIP, quint16 hostPort,
                   const QString &userName);

    // The open windows.
    QList<ClientUi::FrmSend *> sendWindows() const;
    QList<ClientUi::FrmReceive *> receiveWindows() const;
    ClientUi::Ttt *gameWindow() const { return m_gameWindow; }
    TicTacToeLauncher &launcher() { return m_launcher; }

    // Tests move the file transfers off the protocol's control port (the
    // port the send dialog gives StartSend) and shorten their waits; the
    // game's port and limit are set on launcher().
    void setFileControlPort(quint16 port) { m_fileControlPort = port; }
    void setTransferTiming(const TransferTiming &timing) { m_timing = timing; }

private:
    int showModal(QDialog &dialog);
    // The send dialog, open at a file when one is proposed.
    void offerFile(const QString &proposedFile);
    OwnFiles ownFiles() const;
    void rememberSendFolder(const QString &folder);
    void openTransferWindow(ClientUi::TransferWindow *window);
    int freeStackSlot() const;
    int stackOffset(int slot) const;
    void forgetTransferWindow(ClientUi::TransferWindow *window);
    void openGameWindow(TicTacToeGame *game);
    void showGameWindow();

    QWidget &m_main;
    ClientCore &m_core;
    ClientSettings &m_settings;
    PaneSink &m_pane;
    TicTacToeLauncher m_launcher;
    quint16 m_fileControlPort;
    TransferTiming m_timing;

    QList<QPointer<ClientUi::TransferWindow>> m_transferWindows;
    QPointer<ClientUi::Ttt> m_gameWindow;
};
