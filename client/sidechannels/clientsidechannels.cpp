#include "client/sidechannels/clientsidechannels.h"

#include "client/core/clientcore.h"
#include "client/core/clienttexts.h"
#include "client/settings/clientsettings.h"
#include "client/transfer/core/filereceiver.h"
#include "client/transfer/core/filesender.h"
#include "client/transfer/core/transfertexts.h"
#include "client/transfer/ui/dlgsend.h"
#include "common/io/inisettings.h"
#include "common/io/paths.h"
#include "common/io/pathsettings.h"
#include "common/net/protocol.h"
#include "common/ui/windowplacement.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

using ClientUi::DlgSend;
using ClientUi::FrmReceive;
using ClientUi::FrmSend;
using ClientUi::TransferWindow;
using ClientUi::Ttt;

// The core, settings and main window are used by reference and must outlive this object. The
// lambdas ask them at the moment of the call, so the launcher sees a new peer or a changed colour
// without being told.
ClientSideChannels::ClientSideChannels(QWidget &mainWindow, ClientCore &core, ClientSettings &settings, PaneSink &pane,
                                       QObject *parent)
    : QObject(parent)
    , m_main(mainWindow)
    , m_core(core)
    , m_settings(settings)
    , m_pane(pane)
    , m_launcher(GameChatLink{
                     [this] { return m_core.session().isConnected(); },
                     [this](const QString &message) { m_core.session().send(message); },
                     [this] { return m_core.session().RemoteHostIP(); },
                     [this] { return m_settings.colour(ClientSettings::Colour::ServerMessage); },
                 },
                 &pane)
    , m_fileControlPort(Transfer::ControlPort)
{
    connect(&m_launcher, &TicTacToeLauncher::gameOpened, this, &ClientSideChannels::openGameWindow);
    connect(&m_launcher, &TicTacToeLauncher::gameShown, this, &ClientSideChannels::showGameWindow);
}

ClientSideChannels::~ClientSideChannels()
{
    // The windows hold a way back to this object (their questions go through
    // showModal); none may outlive it. The game window goes too, with the
    // launcher's game.
    for (const QPointer<TransferWindow> &window : std::as_const(m_transferWindows))
        delete window.data();
    // A window that is already gone has left its pointer null, and deleting null does nothing.
    delete m_gameWindow.data();
}

int ClientSideChannels::showModal(QDialog &dialog)
{
    // AlwaysOnTop is handed over as a function, so it is read when asked for, not fixed at this
    // call.
    return ShowModalOverMain(dialog, m_main, [this] { return m_settings.AlwaysOnTop; });
}

// ---- sending

void ClientSideChannels::openSendDialog()
{
    offerFile(QString());
}

void ClientSideChannels::openSendDialogFor(const QString &path)
{
    offerFile(path);
}

void ClientSideChannels::offerFile(const QString &proposedFile)
{
    ChatSession &session = m_core.session();
    const QFileInfo proposed(proposedFile);
    const QString startFolder = proposedFile.isEmpty() ? m_settings.SendDirectory : proposed.absolutePath();
    const QPointer<DlgSend> dialog = new DlgSend(startFolder, session.MultiMode(), m_pane.selectedText());
    if (!proposedFile.isEmpty())
        dialog->selectFile(proposed.fileName());
    const int result = showModal(*dialog);
    if (!dialog)
        return;
    const QString folder = dialog->folder();
    const QString nameOfFile = dialog->selectedFileName();
    const QString recipient = dialog->recipient();
    delete dialog.data();
    if (result != QDialog::Accepted)
        return;

    if (!session.isConnected()) {
        Pane::appendLine(m_pane, m_settings.colour(ClientSettings::Colour::ServerMessage), true,
                         ClientText::NotConnectedFullStop);
        rememberSendFolder(folder);
        return;
    }
    session.send(session.MultiMode() ? Wire::FileSendRequest + recipient : Wire::FileSendRequest);
    const QString pathToFile = Paths::withSeparator(folder) + nameOfFile;
    rememberSendFolder(folder);
    StartSend(nameOfFile, pathToFile, session.RemoteHostIP(), m_fileControlPort, m_settings.LocalName);
}

// The send dialog opens next where this file was chosen. A folder setup.cfg
// cannot hold is not remembered, since it would be saved as "?"; the file is
// sent all the same, and the pane says why the dialog will open elsewhere.
void ClientSideChannels::rememberSendFolder(const QString &folder)
{
    if (PathSettings::isStorable(folder)) {
        m_settings.SendDirectory = folder;
        return;
    }
    // Choosing the folder already held changes nothing, so the pane stays quiet.
    if (folder != m_settings.SendDirectory)
        Pane::appendLine(m_pane, m_settings.colour(ClientSettings::Colour::ServerMessage), true,
                         ClientText::SendFolderNotRemembered.arg(folder, PathSettings::unstorableLetters(folder)));
}

void ClientSideChannels::StartSend(const QString &nameOfFile, const QString &pathToFile, const QString &hostIP,
                                   quint16 hostPort, const QString &userName)
{
    // Through a server the receiver's address is not known beforehand: the
    // first to connect is taken. Between two peers only the chat peer is.
    const ControlAdmission admission =
        m_core.session().MultiMode() ? ControlAdmission::FirstComer : ControlAdmission::ChatPeerOnly;
    // The message colour is looked up once here, when the transfer begins.
    auto *sender = new FileSender(SendRequest{nameOfFile, pathToFile, hostIP, hostPort, userName}, admission, &m_pane,
                                  m_settings.colour(ClientSettings::Colour::ServerMessage), m_timing);
    auto *window = new FrmSend(sender, &m_main);
    // The window is listed and shown before start(), so whatever the sender reports from its first
    // step on has a window to appear in. StartReceive keeps the same order.
    openTransferWindow(window);
    sender->start();
}

// ---- receiving

void ClientSideChannels::StartReceive(const QString &hostIP, quint16 hostPort)
{
    if (receiveWindows().size() >= kMaxReceiveWindows) {
        Pane::appendLine(m_pane, m_settings.colour(ClientSettings::Colour::ServerMessage), true,
                         TransferText::tooManyOffers(hostIP, kMaxReceiveWindows));
        return;
    }
    ReceiverOptions options = ReceiverOptions::fromSettingTexts(m_settings.AutoAccept, m_settings.AutoOverwrite,
                                                                m_settings.FileSaveDirectory);
    options.ownFiles = ownFiles();
    options.fallbackFolder = Paths::receivedFilesFolder();
    // The folder of received files is made again should it have gone while
    // the client runs.
    if (options.saveFolder == options.fallbackFolder
        || SaveRules::isProgramFolder(options.saveFolder, options.ownFiles))
        QDir().mkpath(options.fallbackFolder);
    auto *receiver = new FileReceiver(hostIP, hostPort, options, &m_pane,
                                      m_settings.colour(ClientSettings::Colour::ServerMessage), m_timing);
    auto *window = new FrmReceive(
        receiver, [this](QDialog &dialog) { return showModal(dialog); }, &m_main);
    openTransferWindow(window);
    receiver->start();
}

// The settings and preferences lie in the working folder, where the program
// reads them at its next start.
OwnFiles ClientSideChannels::ownFiles() const
{
    const QString settingsFile = QDir::current().absoluteFilePath(ClientSettings::FileName);
    return OwnFiles{
        {settingsFile, IniSettings::besideFile(settingsFile, ClientPreferences::FileName), m_settings.WakeUpSoundFile,
         QCoreApplication::applicationFilePath()},
        m_settings.LogDirectory,
        QCoreApplication::applicationDirPath(),
    };
}

// ---- the transfer windows

void ClientSideChannels::openTransferWindow(TransferWindow *window)
{
    // Slot and offset are worked out before the window joins the list. Otherwise its own slot
    // could count as taken, and its height might be read before it has been shown.
    const int slot = freeStackSlot();
    window->setStackSlot(slot);
    window->placeUnder(m_main, stackOffset(slot));
    connect(window, &TransferWindow::transferClosed, this, &ClientSideChannels::forgetTransferWindow);
    m_transferWindows.append(window);
    window->show();
}

// Finds the lowest free slot: with windows in slots 0 and 2 the next one gets 1, filling the gap a
// closed window left. The search ends because the list is finite.
int ClientSideChannels::freeStackSlot() const
{
    for (int slot = 0;; ++slot) {
        const bool taken =
            std::any_of(m_transferWindows.cbegin(), m_transferWindows.cend(),
                        [slot](const QPointer<TransferWindow> &w) { return w && w->stackSlot() == slot; });
        if (!taken)
            return slot;
    }
}

int ClientSideChannels::stackOffset(int slot) const
{
    // All transfer windows are the same height; an open one tells it with its
    // frame, as the window system has drawn it.
    for (const QPointer<TransferWindow> &window : m_transferWindows) {
        // Any live window will do as the measure: at a frame height of 150, slot 2 lies 300 down.
        // With none open the slot is 0 as well, so an offset of 0 is right.
        if (window)
            return slot * window->frameGeometry().height();
    }
    return 0;
}

void ClientSideChannels::forgetTransferWindow(TransferWindow *window)
{
    // Entries whose window was destroyed without a signal are cleared out in the same pass.
    m_transferWindows.removeIf([window](const QPointer<TransferWindow> &w) { return !w || w == window; });
}

QList<FrmSend *> ClientSideChannels::sendWindows() const
{
    QList<FrmSend *> windows;
    for (const QPointer<TransferWindow> &window : m_transferWindows) {
        // The cast gives null both for a receive window and for a destroyed one, so neither gets
        // through. Finished transfers are left out, which keeps closeAll from closing them again.
        if (auto *send = qobject_cast<FrmSend *>(window.data()); send && !send->isFinished())
            windows.append(send);
    }
    return windows;
}

QList<FrmReceive *> ClientSideChannels::receiveWindows() const
{
    QList<FrmReceive *> windows;
    for (const QPointer<TransferWindow> &window : m_transferWindows) {
        // The same filter as in sendWindows, for the other kind of window.
        if (auto *receive = qobject_cast<FrmReceive *>(window.data()); receive && !receive->isFinished())
            windows.append(receive);
    }
    return windows;
}

// ---- the game

void ClientSideChannels::StartTicTacToe(int role)
{
    m_launcher.StartTicTacToe(role);
}

void ClientSideChannels::openGameWindow(TicTacToeGame *game)
{
    auto *window = new Ttt(game, &m_main);
    m_gameWindow = window;
    // Placed before it is shown, so it does not appear elsewhere first and then jump.
    window->placeBeside(m_main);
    window->show();
}

void ClientSideChannels::showGameWindow()
{
    // The launcher's game and its window are tracked apart, so the window may be gone when this
    // signal comes.
    if (!m_gameWindow)
        return;
    m_gameWindow->show();
    m_gameWindow->raise();
}

void ClientSideChannels::mainWindowGeometryChanged()
{
    // The game window follows the main window while its game runs; a finished one stays where it
    // is.
    if (m_gameWindow && !m_gameWindow->isFinished())
        m_gameWindow->placeBeside(m_main);
}

// ---- exit

void ClientSideChannels::closeAll()
{
    // Receive windows first, then send windows, as the main window's unload
    // has always closed them. Each closing removes itself from the list.
    const QList<FrmReceive *> receiving = receiveWindows();
    // These lists are copies, so a window leaving m_transferWindows as it closes does not disturb
    // the loop.
    for (FrmReceive *window : receiving)
        window->closeme();
    const QList<FrmSend *> sending = sendWindows();
    for (FrmSend *window : sending)
        window->closeme();
    // Both the window and its game can be gone by now. The game is told to close, not the window.
    if (m_gameWindow && m_gameWindow->game())
        m_gameWindow->game()->closeGame();
}
