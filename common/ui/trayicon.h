#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

class QWidget;

// Moves a minimised main window into the system tray and back.
//
// The icon exists only while the window sits in the tray: it is shown when the
// window goes in and removed when it comes back. A left click on it restores
// the window; every other click does nothing. The icon has no tooltip of its
// own; the window may give it one (how many lines are unread).
// Without a system tray (no desktop panel, offscreen) minimising stays a
// plain minimise.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QWidget &mainWindow,
                      std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable);

    // Takes the main window's icon as it is now; later changes of the
    // window's icon do not reach the tray.
    void PrepareTrayIcon();

    // Call first thing when the main window's state changes. When the window
    // is minimised and minimizeToTray is "1", the icon is shown and the window
    // hidden, which also takes it out of the task bar. True when it went into
    // the tray.
    bool TrayMinimize(const QString &minimizeToTray);

    // What the icon says when the pointer rests on it; empty for nothing.
    void setToolTip(const QString &text);
    QString toolTip() const { return m_icon.toolTip(); }

    // Removes the icon, at exit, so none is left behind.
    void RemoveTrayIcon();

    // What a click on the icon does: a left click (Trigger) restores.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);

    // Brings the window back in its normal state and removes the icon; also
    // what a second start of the program asks for.
    void RestoreWindow();

    bool isInTray() const { return m_icon.isVisible(); }

Q_SIGNALS:
    void restored();

private:
    QWidget &m_window;
    std::function<bool()> m_trayAvailable;
    QSystemTrayIcon m_icon;
};
