#pragma once

#include "panelstate.h"

#include <QMainWindow>

class ChatPane;
class QAction;
class QLineEdit;
class ServerCore;
class ServerSettings;
class WavePlayer;

// "frmserver", the server's main window: the chat pane TxtDlg, the input
// line TxtSend for the operator's own chat, the start and stop pictures and
// the "&File" menu. It shows the core's state and forwards the operator's
// actions; the server itself is the ServerCore it owns.
class FrmServer : public QMainWindow
{
    Q_OBJECT

public:
    FrmServer(ServerSettings &settings, WavePlayer &player, QWidget *parent = nullptr);
    ~FrmServer() override;

    ServerCore &core() { return *m_core; }
    ChatPane &pane() { return *m_pane; }

    // The start as by "Start Server".
    void startServer();

    // Unload: close every connection, save the settings, log the pane.
    // Runs once, whichever way the program ends.
    void runExitSteps();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // With ShowPortDialog "1" a start first asks for port and user limit
    // and may be cancelled. The window has no start-up prompt yet, so the
    // stored values are used.
    bool confirmStartSettings();
    void applyColours();
    void showPicture(PanelState::Picture picture, bool shown);

    ServerSettings &m_settings;
    ChatPane *m_pane = nullptr;
    QLineEdit *m_send = nullptr;
    QAction *m_startPic = nullptr;
    QAction *m_stopPic = nullptr;
    ServerCore *m_core = nullptr;
    bool m_exitStepsDone = false;
};
