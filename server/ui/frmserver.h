#pragma once

#include "server/app/serverprogram.h"
#include "server/core/panelstate.h"
#include "server/settings/serversettings.h"

#include <QMainWindow>

#include <array>
#include <optional>

class ChatPane;
class DeferredPane;
class LiveLog;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class ServerCore;
class SharedPlace;
class StatusLine;
class QToolButton;
class TrayIcon;
class WavePlayer;
class WindowVoice;

namespace ServerUi {

class UserPanel;

// "frmserver", the server's main window: the toolbar, the chat pane TxtDlg,
// the operator's input line TxtSend, the buttons acting on the selected
// user, the user panel and the menus. It is the face of a ServerProgram: it
// opens the program's core over its pane, shows the core's state and
// forwards the operator's actions to it; every dialog opens through
// ShowModalOverMain.
class FrmServer : public QMainWindow
{
    Q_OBJECT

public:
    // How the exit steps report a failure: in a window, or, when the program
    // is being ended from outside (a signal, logout), on stderr only.
    enum class ExitMode { Interactive, Quiet };

    // The program and the player must outlive the window.
    FrmServer(ServerProgram &program, WavePlayer &player, QWidget *parent = nullptr);
    ~FrmServer() override;

    ServerCore &core() { return *m_core; }
    // The pane as drawn: the core's latest lines reach it a frame later.
    ChatPane &pane() { return *m_pane; }
    // What the core writes to; reading its text shows everything at once.
    DeferredPane &paneFeed() { return *m_paneFeed; }
    // server.log, written as the pane shows its lines.
    LiveLog &chatLog() { return m_program.chatLog(); }
    UserPanel &userPanel() { return *m_userPanel; }
    TrayIcon &trayIcon() { return *m_tray; }
    // What a screen reader is told beyond the focus.
    WindowVoice &voice() { return *m_voice; }

    // The rest of the window's load once the settings are read: the corrupt
    // settings message over the shown window, the start position, on-top,
    // showing the window with the focus in TxtSend, the tray icon, and the
    // start of the server when StartServerOnStartup is "1".
    void runLoadSteps(ServerSettings::LoadOutcome settingsLoaded);

    // The start as by "Start Server": with ShowPortDialog "1" the start-up
    // prompt comes first, and its "Cancel" leaves the server stopped.
    void startServer();
    // Whether the last start-up prompt was confirmed.
    bool checkokay() const { return m_checkokay; }

    // Unload: close every connection, save the settings, log the pane. Runs
    // once, whichever way the program ends.
    void runExitSteps(ExitMode mode = ExitMode::Interactive);
    bool exitStepsDone() const { return m_program.exitStepsDone(); }

    // A second copy of the program was started: show this window.
    void bringToFront();

    // The window's width in twips, as the layout sets it.
    int widthTwips() const { return m_widthTwips; }
    // The window's size without being maximised, as the next start opens it.
    QSize sizeToRemember() const;
    bool usersShown() const { return !m_usersHidden; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addPicture(const char *name, const QString &actionName, const QString &toolTip, const QRect &placeTwips,
                        QWidget *host);
    void buildMenus();
    void buildTabChain();
    void setWidthTwips(int widthTwips);
    // The controls for the room beyond the layout (the user's unless given).
    void placeControls(std::optional<QSize> extraRoom = std::nullopt);
    void widenForColumn(int widthTwips);
    void hideUsers();
    void showUsers();
    void hideOrShowUsers();
    void startOrStop();
    void clearChat();
    void showOptions();
    void showBans();
    void showHelp();
    void showAbout();
    void beepUsers();
    void messageUser();
    bool confirmStartSettings();
    void applyColours();
    void coloursStored();
    void showPicture(PanelState::Picture picture, bool shown);
    QToolButton *buttonOf(PanelState::Picture picture) const;
    QString selectedName() const;
    int showModal(QDialog &dialog);
    void report(const std::optional<ServerProgram::Failure> &failure, ExitMode mode);
    // `SaveServerLog`: the end of the log's entry, with everything shown.
    void saveServerLog(ExitMode mode);

    ServerProgram &m_program;
    ServerSettings &m_settings;
    WavePlayer &m_player;
    ServerCore *m_core = nullptr;
    QWidget *m_canvas = nullptr;
    ChatPane *m_pane = nullptr;
    DeferredPane *m_paneFeed = nullptr;
    QLineEdit *m_send = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QLabel *m_label1 = nullptr;
    UserPanel *m_userPanel = nullptr;
    // Holds the panel. The window widens by a column for every 13 users, but
    // never beyond the screen: past that the panel scrolls, so every column
    // stays reachable and the window's drawing buffer stays screen-sized.
    QScrollArea *m_panelView = nullptr;
    QPushButton *m_hideUsers = nullptr; // Command2 "Hide <--"
    QPushButton *m_showUsers = nullptr; // Command1 "Users -->"
    TrayIcon *m_tray = nullptr;
    std::array<QAction *, 6> m_pictures{};         // by PanelState::Picture
    std::array<SharedPlace *, 6> m_sharedPlaces{}; // the place a picture shares, if it does
    StatusLine *m_statusLine = nullptr;
    WindowVoice *m_voice = nullptr;
    int m_widthTwips = 0;
    // The client area the layout needs, and what the user added to it.
    QSize m_layoutSize;
    QSize m_extra{0, 0};
    // The width before "Hide <--", given back by "Users -->".
    int m_shownWidthTwips = 0;
    bool m_usersHidden = false;
    bool m_checkokay = false;
};

} // namespace ServerUi
