#include "common/ui/windowplacement.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

// A rectangle moved as little as it takes to lie inside the area (its top
// left corner inside, should it be larger).
QRect keptInside(QRect rect, const QRect &area)
{
    rect.moveLeft(std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width())));
    rect.moveTop(std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height())));
    return rect;
}

// How long a dialog waits at most for its owner, shown a moment ago, to be
// placed by the window manager.
constexpr int kPlacementWaitMs = 1000;

// Ends a wait once its window is exposed, that is placed and mapped.
class ExposeWatch : public QObject
{
public:
    explicit ExposeWatch(QEventLoop &loop)
        : m_loop(loop)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        return false;
    }

private:
    QEventLoop &m_loop;
};

// A window manager places a window only after it is shown, and Qt learns the
// place with the window's first expose; until then the window seems to stand
// where it was asked to, often the screen's corner. A dialog shown over a
// window that has just come up (the start-up prompt at launch) first waits,
// briefly, for that place.
void waitUntilPlaced(QWidget &window)
{
    QWindow *handle = window.windowHandle();
    if (!window.isVisible() || !handle || handle->isExposed())
        return;
    QEventLoop loop;
    ExposeWatch watch(loop);
    handle->installEventFilter(&watch);
    QTimer::singleShot(kPlacementWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&watch);
}

} // namespace

std::optional<QPointF> StartupPositionTwips(const QString &position, QSizeF screenTwips, QSizeF windowTwips)
{
    if (position == kPositionTopRight)
        return QPointF(screenTwips.width() - windowTwips.width() - kTopRightMarginTwips, kTopRightTopTwips);
    if (position == kPositionCentre)
        return QPointF((screenTwips.width() - windowTwips.width()) / 2,
                       (screenTwips.height() - windowTwips.height()) / 2);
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
    const std::optional<QPointF> corner =
        StartupPositionTwips(position, QSizeF(screenArea.size()) * kTwipsPerPixel, QSizeF(windowSize) * kTwipsPerPixel);
    if (!corner)
        return;
    window.move(screenArea.topLeft() + (*corner / kTwipsPerPixel).toPoint());
}

void ApplyRememberedSize(QWidget &window, QSize size)
{
    if (size.isEmpty())
        return;
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size());
    window.resize(size.expandedTo(window.minimumSize()));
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

void CentreOverOwner(QWidget &dialog, const QWidget *owner)
{
    if (dialog.testAttribute(Qt::WA_Moved))
        return;
    // The size the dialog will be shown at, as showing it would settle it.
    dialog.ensurePolished();
    if (QLayout *layout = dialog.layout())
        layout->activate();
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();

    // Qt would centre a dialog on its owner itself, but it guesses the frames
    // from the windows already shown, and it takes an owner not shown yet for
    // one at the screen's top left: at start the dialog lands up and to the
    // left. The inner rectangles of both are known at once, and centring one
    // on the other holds with any frame.
    const QWidget *ownerWindow = owner ? owner->window() : nullptr;
    const bool ownerHasPlace = ownerWindow && (ownerWindow->isVisible() || ownerWindow->testAttribute(Qt::WA_Moved));
    const QScreen *screen = ownerWindow ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect place(QPoint(), dialog.size());
    place.moveCenter(ownerHasPlace ? ownerWindow->geometry().center() : area.center());
    dialog.setGeometry(keptInside(place, area));
}

int ShowModalOverMain(QDialog &dialog, QWidget &main, const std::function<QString()> &alwaysOnTop)
{
    if (!dialog.parentWidget())
        dialog.setParent(&main, dialog.windowFlags() | Qt::Dialog);
    const QPointer<QWidget> owner(dialog.parentWidget()->window());
    waitUntilPlaced(*owner);
    CentreOverOwner(dialog, owner);
    // At start other windows may still come up over the dialog, the main
    // window among them: the dialog goes on top once it is shown.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (!dialog.isVisible())
            return;
        dialog.raise();
        dialog.activateWindow();
    });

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
