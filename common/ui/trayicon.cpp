#include "common/ui/trayicon.h"

#include "common/ui/windowplacement.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

TrayIcon::TrayIcon(QWidget &mainWindow, std::function<bool()> trayAvailable)
    : QObject(&mainWindow)
    , m_window(mainWindow)
    , m_trayAvailable(std::move(trayAvailable))
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::handleActivation);
}

void TrayIcon::PrepareTrayIcon()
{
    m_icon.setIcon(m_window.windowIcon());
    m_icon.setToolTip(QString());
}

bool TrayIcon::TrayMinimize(const QString &minimizeToTray)
{
    if (!m_window.isMinimized() || minimizeToTray != u"1" || !m_trayAvailable())
        return false;
    m_icon.show();
    // Hide once the state change that called us is over: hiding a window in
    // the middle of its own minimise makes some window managers show it again.
    QTimer::singleShot(0, this, [this] {
        if (m_icon.isVisible() && m_window.isMinimized())
            m_window.hide();
    });
    return true;
}

void TrayIcon::setToolTip(const QString &text)
{
    m_icon.setToolTip(text);
}

void TrayIcon::RemoveTrayIcon()
{
    m_icon.hide();
}

void TrayIcon::handleActivation(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        RestoreWindow();
}

void TrayIcon::RestoreWindow()
{
    m_icon.hide();
    BringToFront(m_window);
    Q_EMIT restored();
}
