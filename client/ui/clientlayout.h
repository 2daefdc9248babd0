#pragma once

#include <QRect>
#include <QSize>

namespace ClientUi {

// Where the main window's controls sit, in twips (15 to a pixel).
//
// The window's own measures count its border, caption and menu bar in, as a
// window's outer size does. Qt hands us only the area under the menu bar (the
// central widget), so the frame allowances below turn that area back into the
// window size the layout rule is written for.
namespace ClientLayout {

// The window as it first opens: 4215 by 4305 twips, frame included.
inline constexpr QSize kInitialWindowTwips{4215, 4305};
// Two 4-pixel borders across; borders, caption and menu bar down.
inline constexpr int kFrameWidthTwips = 120;
inline constexpr int kFrameHeightTwips = 600;

// The toolbar pictures: one row, each 375 twips square.
inline constexpr int kPictureTopTwips = 120;
inline constexpr int kPictureSizeTwips = 375;

// The chat pane's fixed corner.
inline constexpr int kPaneLeftTwips = 120;
inline constexpr int kPaneTopTwips = 600;
// What the window keeps beside and below the pane.
inline constexpr int kWidthAllowanceTwips = 380;
inline constexpr int kHeightAllowanceTwips = 1950;
// The input line starts this far under the pane's own height...
inline constexpr int kInputTopOverPaneHeightTwips = 600;
// ...and the status line this far under the input line's top.
inline constexpr int kStatusBelowInputTwips = 400;
inline constexpr int kInputHeightTwips = 315;
inline constexpr int kStatusHeightTwips = 255;

struct Controls
{
    QRect pane;     // txtOutput
    QRect input;    // txtSend
    QRect status;   // txtstatus
    QRect userList; // empty while the list is hidden
    QRect findBar;  // empty while Find is closed
};

// What the window holds beside the controls of its first layout, in pixels:
// the user list right of the pane and the find bar under it, each taking its
// room from the pane, with a gap between.
struct Extras
{
    int userListWidth = 0;
    int findBarHeight = 0;
};
inline constexpr int kExtraGapPx = 4;

// The controls for a window of the given outer size, in twips. A window
// smaller than the allowances gets empty controls rather than negative ones.
Controls forWindow(QSize windowTwips);

// The same for the area under the menu bar, in pixels, and answered in pixels.
Controls forClientArea(QSize clientPixels, const Extras &extras = {});

// The area under the menu bar that a window of the given outer size leaves.
QSize clientAreaFor(QSize windowTwips);

// Pixels from twips, rounded to the nearest pixel.
int pixels(int twips);
QRect pixels(const QRect &twips);

} // namespace ClientLayout

} // namespace ClientUi
