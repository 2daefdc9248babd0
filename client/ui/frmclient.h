#pragma once

#include "client/core/chatsession.h"
#include "client/settings/clientchatlog.h"
#include "client/settings/clientsettings.h"
#include "common/io/settingskeeper.h"

#include <QMainWindow>

#include <functional>

class ChatPane;
class ClientCore;
class DesktopNotifier;
class QDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class SharedPlace;
class StatusLine;
class TrayIcon;
class WavePlayer;
class WindowVoice;

namespace ClientUi {

class CaptionFlasher;
class ClientComforts;
class SideChannels;
class DlgConnect;

// "frmclient", the client's main window: the toolbar of pictures, the menus,
// the chat pane txtOutput, the input line txtSend and the status line
// txtstatus. It owns the settings record and the chat core, mirrors the
// core's state (pictures, status) and forwards the user's actions to it.
//
// The transfer and game windows are reached through SideChannels; the
// network search of the connect dialog through findServersRequested.
class FrmClient : public QMainWindow
{
    Q_OBJECT

public:
    // Exit steps started by the user may show what went wrong in a window.
    // Those started by a termination signal, the desktop session ending or
    // the application quitting run with nobody to click: failures go to the
    // error output instead, so the exit can never hang on a window.
    enum class ExitInteraction { Interactive, Quiet };

    static inline const QString kHelpFile = QStringLiteral("parlino.hlp");
    static constexpr int kHelpContext = 2000;

    // The player is the window's wave player (MciControl) and must outlive it.
    explicit FrmClient(WavePlayer &player, QWidget *parent = nullptr);
    ~FrmClient() override;

    // The window's Load: settings, tray, sound, place, splash, on-top, show,
    // focus in txtSend. False when the program was told to end meanwhile (a
    // termination signal during the splash); the window is then not shown.
    bool Load();

    // Unload: tray icon, chat socket and player, side channels, chat log,
    // settings. Runs once, whichever way the program ends.
    void runExitSteps(ExitInteraction interaction);
    bool exitStepsDone() const { return m_exitStepsDone; }

    // The transfer and game windows; none set: their pictures, offers and
    // invitations do nothing. The object must outlive the window or be unset.
    void setSideChannels(SideChannels *sideChannels);
    SideChannels *sideChannels() const { return m_sideChannels; }
    // The desktop's notification service; none set: no notices. It must
    // outlive the window or be unset.
    void setDesktopNotifier(DesktopNotifier *notifier);

    ClientSettings &settings() { return m_settings; }
    ClientChatLog &chatLog() { return *m_chatLog; }
    ClientCore &core() { return *m_core; }
    ChatSession &session();
    ChatPane &pane() { return *m_pane; }
    // What everything but the window writes to: the pane, through what a
    // screen reader is told of it.
    PaneSink &paneSink();
    WindowVoice &voice() { return *m_voice; }
    QLineEdit &sendLine() { return *m_send; }
    WavePlayer &player() { return m_player; }
    TrayIcon &tray() { return *m_tray; }
    CaptionFlasher &flasher() { return *m_flasher; }
    ClientComforts &comforts() { return *m_comforts; }
    QToolButton *picture(ChatSession::Picture picture) const;

    // Shows a dialog modally over this window, keeping it above a topmost
    // main window: what every dialog the window opens goes through.
    int showModal(QDialog &dialog);

    // A second start of the program asks for this: out of the tray, to front.
    void bringToFront();

    // ---- what the pictures and menu entries start
    void ClearChat();
    void HelpContents();
    void About();
    void WakeUpCommand();
    void OptionsDialog();
    void ConnectDialog();
    void NameDialog();
    void MessageDialog();
    // The message dialog towards a user of the user list.
    void messageDialogFor(const QString &recipient);
    void PasswordDialog();
    void KickDialog();
    void SendFile();

Q_SIGNALS:
    // "Find Servers" in the connect dialog: show the servers found over the
    // dialog; a choice goes into dialog.setAddress and settings().PortNumber.
    void findServersRequested(DlgConnect &dialog);
    // The exit steps are about to write the settings file: a last change to
    // the record still reaches it.
    void settingsAboutToBeSaved();
    // The exit steps are done: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar(QWidget &area);
    void buildMenus();
    void buildTabChain();
    void connectCore();
    QToolButton *addPicture(QWidget &area, const QString &name, int leftTwips, const QString &actionName,
                            const QString &toolTip);
    void placeControls();
    void mirrorSession();
    void applyColours();
    void enterPressed();
    void mainWindowGeometryChanged();
    // SaveChatLog (the end of the log's entry) with the window's reports of
    // a missing folder or a failure.
    void saveChatLog(ExitInteraction interaction);
    void reportChatLog(const ClientChatLog::Result &result, ExitInteraction interaction);
    void saveSettings(ExitInteraction interaction);
    // A failure during the exit steps: a window when someone can answer
    // it, the error output otherwise.
    void report(ExitInteraction interaction, const QString &text, const std::function<void()> &showWindow);

    ClientSettings m_settings;
    SettingsKeeper<ClientSettings> m_settingsKeeper;
    WavePlayer &m_player;
    ChatPane *m_pane = nullptr;     // txtOutput
    QLineEdit *m_send = nullptr;    // txtSend
    StatusLine *m_status = nullptr; // txtstatus
    WindowVoice *m_voice = nullptr;
    QWidget *m_area = nullptr; // everything under the menu bar
    QToolButton *m_sessionPictures[6] = {};
    SharedPlace *m_sharedPlaces[6] = {}; // the place a picture shares, if it does
    ClientCore *m_core = nullptr;
    ClientChatLog *m_chatLog = nullptr;
    TrayIcon *m_tray = nullptr;
    CaptionFlasher *m_flasher = nullptr;
    ClientComforts *m_comforts = nullptr;
    SideChannels *m_sideChannels = nullptr;
    bool m_exitStepsDone = false;
};

} // namespace ClientUi
