#pragma once

#include "common/ui/windowplacement.h"

#include <QRect>

namespace ServerUi {

// Where everything sits in the server window, in twips of its client area
// (below the menu bar): 15 twips to a pixel, as the layout was drawn.
namespace ServerWindowLayout {

// The window as it opens: the chat, the toolbar and one column of users.
inline constexpr int kWidthTwips = 6795;
inline constexpr int kHeightTwips = 4455;
// "Hide <--" narrows the window to the chat alone.
inline constexpr int kHiddenUsersWidthTwips = 4635;

// A toolbar or user-panel picture: 375 twips square (25 pixels).
inline constexpr int kPictureTwips = 375;

inline constexpr QRect kStartPic{240, 120, kPictureTwips, kPictureTwips}; // also stoppic
inline constexpr QRect kClsPic{840, 120, kPictureTwips, kPictureTwips};
inline constexpr QRect kOptPic{1440, 120, kPictureTwips, kPictureTwips};
inline constexpr QRect kUnbanPic{2040, 120, kPictureTwips, kPictureTwips}; // Command3
inline constexpr QRect kHelpPic{2640, 120, kPictureTwips, kPictureTwips};
// "Hide <--" and "Users -->" share one place; wide enough for either caption
// and still inside the narrowed window.
inline constexpr QRect kHideShowButton{3480, 120, 975, kPictureTwips};

inline constexpr QRect kTxtDlg{120, 600, 4335, 3375};
inline constexpr QRect kTxtSend{120, 4080, 4335, 285};

// The frame of the buttons that act on the selected user, and the buttons'
// places inside it (Deop shares Op's place).
inline constexpr QRect kFrame1{4560, 720, 615, 2655};
inline constexpr QRect kKickPic{120, 240, kPictureTwips, kPictureTwips};
inline constexpr QRect kOpPic{120, 720, kPictureTwips, kPictureTwips};
inline constexpr QRect kBanPic{120, 1200, kPictureTwips, kPictureTwips};
inline constexpr QRect kBeepPic{120, 1680, kPictureTwips, kPictureTwips};
inline constexpr QRect kMsgPic{120, 2160, kPictureTwips, kPictureTwips};

// "Users", bold 18 point, heading the user panel.
inline constexpr QRect kLabel1{5640, 120, 1095, 435};
inline constexpr qreal kLabel1PointSize = 18.0;

// A length in twips as whole pixels.
constexpr int toPixels(int twips)
{
    return (2 * twips + kTwipsPerPixel) / (2 * kTwipsPerPixel); // rounded, for the non-negative lengths used here
}

// A rectangle in twips as pixels: each edge is rounded on its own, so
// rectangles that touch in twips still touch in pixels.
constexpr QRect toPixels(const QRect &twips)
{
    const int left = toPixels(twips.x());
    const int top = toPixels(twips.y());
    return QRect(left, top, toPixels(twips.x() + twips.width()) - left, toPixels(twips.y() + twips.height()) - top);
}

} // namespace ServerWindowLayout

} // namespace ServerUi
