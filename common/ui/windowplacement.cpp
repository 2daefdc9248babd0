#include "windowplacement.h"

#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

const QString kFlagOn = QStringLiteral("1");
const QString kFlagOff = QStringLiteral("0");
const QString kPositionTopRight = QStringLiteral("1");
const QString kPositionCentre = QStringLiteral("2");

void setStaysOnTop(QWidget &window, bool on)
{
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const Qt::WindowFlags flags = window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow *handle = window.windowHandle()) {
        // A window that exists already takes the new hint in place, as the
        // window system's own "topmost" switch does: QWidget::setWindowFlags
        // would re-create it, hiding it and losing its place on the way.
        window.overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

} // namespace

std::optional<QPointF> StartupPositionTwips(const QString &position, QSizeF screenTwips, QSizeF windowTwips)
{
    if (position == kPositionTopRight)
        return QPointF(screenTwips.width() - windowTwips.width() - kTopRightMarginTwips, kTopRightTopTwips);
    if (position == kPositionCentre)
        return QPointF((screenTwips.width() - windowTwips.width()) / 2, (screenTwips.height() - windowTwips.height()) / 2);
    return std::nullopt;
}

void ApplyStartupPosition(QWidget &window, const QString &position)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect screenArea = screen->geometry();
    // The outer size, border and caption included, as the window system
    // counts a window's width; before the first show it is the inner size.
    const QSize windowSize = window.frameGeometry().size();
    const std::optional<QPointF> corner = StartupPositionTwips(position,
                                                               QSizeF(screenArea.size()) * kTwipsPerPixel,
                                                               QSizeF(windowSize) * kTwipsPerPixel);
    if (!corner)
        return;
    window.move(screenArea.topLeft() + (*corner / kTwipsPerPixel).toPoint());
}

void ApplyOnTop(QWidget &window, const QString &flag)
{
    if (flag == kFlagOn)
        SetTopmost(window);
    else if (flag == kFlagOff)
        SetNotTopmost(window);
}

void SetTopmost(QWidget &window)
{
    setStaysOnTop(window, true);
}

void SetNotTopmost(QWidget &window)
{
    setStaysOnTop(window, false);
}

int ShowModalOverMain(QDialog &dialog, QWidget &main, const std::function<QString()> &alwaysOnTop)
{
    if (!dialog.parentWidget())
        dialog.setParent(&main, dialog.windowFlags() | Qt::Dialog);

    const bool liftOnTop = alwaysOnTop && alwaysOnTop() == kFlagOn;
    if (liftOnTop)
        ApplyOnTop(main, kFlagOff);

    const QPointer<QWidget> mainGuard(&main);
    const int result = dialog.exec();

    if (liftOnTop && mainGuard)
        ApplyOnTop(*mainGuard, alwaysOnTop());
    return result;
}

void BringToFront(QWidget &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}
