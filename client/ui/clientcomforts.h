#pragma once

#include "client/ui/clientlayout.h"

#include <QHash>
#include <QObject>
#include <QTextCursor>

class ChatNotifications;
class ChatPane;
class ClientCore;
class ClientSettings;
class DesktopNotifier;
class QLineEdit;
class QMainWindow;
class QMenu;
class QWidget;
class TrayIcon;
struct ChatEvent;

namespace ClientUi {

class CaptionFlasher;
class FileDrop;
class FindBar;
class InputKeys;
class PaneHighlighter;
class PaneLinks;
class PaneStamps;
class UnreadMarker;
class UserList;

// Everything the main window offers beyond its first design, built around
// its pane and input line and kept apart from them: desktop notices, the
// unread count and marker, highlights, links, Find, time stamps, the sent
// lines and name completion in the input line, the user list and files
// dropped on the window. The window creates one, places what it returns in
// its layout and forwards the few actions it asks for.
class ClientComforts : public QObject
{
    Q_OBJECT

public:
    ClientComforts(QMainWindow &window, QWidget &area, ChatPane &pane, QLineEdit &send, ClientCore &core,
                   ClientSettings &settings, TrayIcon &tray, CaptionFlasher &flasher);
    ~ClientComforts() override;

    // The service the notices go to; null: none are shown.
    void setNotifier(DesktopNotifier *notifier);

    // The Tools menu's "Find In Chat" (Ctrl+F).
    void addMenuEntries(QMenu &tools);
    // The controls that take their turn in the window's Tab chain after
    // the pane, in reading order.
    QList<QWidget *> tabStops() const;

    ClientLayout::Extras extras() const;
    void place(const ClientLayout::Controls &controls);

    // The options dialog stored, or the colours changed.
    void preferencesChanged();
    // Enter sent the line.
    void lineSent(const QString &line);
    // Lines at the pane's end about to be written to a log (just completed,
    // or the unfinished last one), time-stamped when the user asked for that.
    QString logText(const QString &paneText) const;
    // The window's size as it should be remembered: without the room it
    // took on its own for the user list.
    QSize sizeToRemember() const;

    // The window's activation changed: notices and unread lines follow.
    void activationChanged();
    bool userIsLooking() const;

    FindBar &findBar() { return *m_find; }
    UnreadMarker &unread() { return *m_unread; }
    UserList &userList() { return *m_users; }
    PaneStamps &stamps() { return *m_stamps; }
    PaneLinks &links() { return *m_links; }
    PaneHighlighter &highlighter() { return *m_highlighter; }
    ChatNotifications &notifications() { return *m_notifications; }
    InputKeys &inputKeys() { return *m_keys; }

Q_SIGNALS:
    // The window lays out its controls again.
    void layoutChanged();
    // A name of the user list was activated: the message dialog for him.
    void messageRequested(const QString &name);
    void fileDropped(const QString &path);
    // A notice was clicked: the window comes to the front (the pane already
    // shows the line the notice was about).
    void raiseRequested();

private:
    void eventHappened(const ChatEvent &event);
    void noticeActivated(quint32 number);
    void unreadCountChanged(int count);
    void showUserList();
    void refreshMentions();
    QStringList completableNames() const;
    QTextCursor lastLine() const;

    QMainWindow &m_window;
    // The window's caption as it was made, which the count of unread lines
    // goes in front of.
    const QString m_caption;
    ChatPane &m_pane;
    ClientCore &m_core;
    ClientSettings &m_settings;
    TrayIcon &m_tray;
    CaptionFlasher &m_flasher;

    PaneHighlighter *m_highlighter = nullptr;
    PaneLinks *m_links = nullptr;
    FindBar *m_find = nullptr;
    UnreadMarker *m_unread = nullptr;
    PaneStamps *m_stamps = nullptr;
    UserList *m_users = nullptr;
    InputKeys *m_keys = nullptr;
    FileDrop *m_drop = nullptr;
    ChatNotifications *m_notifications = nullptr;

    // Where in the pane each shown notice's event is, by the notice's
    // number; as many as there are notices.
    QHash<quint32, QTextCursor> m_noticeLines;
    // What the window grew by to make room for the user list.
    int m_grownForList = 0;
    bool m_wasLooking = true;
    // Set once the window has been seen on the screen.
    mutable bool m_shownOnce = false;
};

} // namespace ClientUi
