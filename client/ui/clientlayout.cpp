/*
 * Works out the controls' rectangles from the window's size. forClientArea() adds the frame to the
 * pixel area, lets forWindow() apply the rule in twips, turns the result into pixels and then cuts
 * the find bar and the user list out of the pane.
 */
#include "client/ui/clientlayout.h"

#include "common/ui/windowplacement.h"

#include <algorithm>

namespace ClientUi {

namespace ClientLayout {

Controls forWindow(QSize windowTwips)
{
    // A window of 4215 by 4305 gives a pane 3835 wide and 2355 high, the input line at 2955 and
    // the status line at 3355.
    const int width = std::max(0, windowTwips.width() - kWidthAllowanceTwips);
    const int paneHeight = std::max(0, windowTwips.height() - kHeightAllowanceTwips);
    const int inputTop = paneHeight + kInputTopOverPaneHeightTwips;
    const int statusTop = inputTop + kStatusBelowInputTwips;

    Controls controls;
    controls.pane = QRect(kPaneLeftTwips, kPaneTopTwips, width, paneHeight);
    controls.input = QRect(kPaneLeftTwips, inputTop, width, kInputHeightTwips);
    controls.status = QRect(kPaneLeftTwips, statusTop, width, kStatusHeightTwips);
    return controls;
}

Controls forClientArea(QSize clientPixels, const Extras &extras)
{
    const QSize windowTwips(clientPixels.width() * kTwipsPerPixel + kFrameWidthTwips,
                            clientPixels.height() * kTwipsPerPixel + kFrameHeightTwips);
    const Controls twips = forWindow(windowTwips);
    Controls controls{pixels(twips.pane), pixels(twips.input), pixels(twips.status), {}, {}};
    QRect &pane = controls.pane;
    if (extras.findBarHeight > 0) {
        const int height = std::min(extras.findBarHeight, pane.height());
        // QRect's bottom() is the last row inside, hence the + 1. A bar of 30 in a pane 300 high
        // starts 270 down and leaves the pane 266.
        controls.findBar = QRect(pane.left(), pane.bottom() + 1 - height, pane.width(), height);
        pane.setHeight(std::max(0, pane.height() - height - kExtraGapPx));
    }
    // Done after the find bar, so the list takes the shortened height and the bar keeps the full
    // width.
    if (extras.userListWidth > 0) {
        const int width = std::min(extras.userListWidth, pane.width());
        controls.userList = QRect(pane.right() + 1 - width, pane.top(), width, pane.height());
        pane.setWidth(std::max(0, pane.width() - width - kExtraGapPx));
    }
    return controls;
}

QSize clientAreaFor(QSize windowTwips)
{
    return {pixels(windowTwips.width() - kFrameWidthTwips), pixels(windowTwips.height() - kFrameHeightTwips)};
}

int pixels(int twips)
{
    return qRound(double(twips) / kTwipsPerPixel);
}

QRect pixels(const QRect &twips)
{
    // Both edges are rounded, so neighbours that touch in twips touch on screen.
    const int left = pixels(twips.x());
    const int top = pixels(twips.y());
    const int right = pixels(twips.x() + twips.width());
    const int bottom = pixels(twips.y() + twips.height());
    return QRect(left, top, right - left, bottom - top);
}

} // namespace ClientLayout

} // namespace ClientUi
