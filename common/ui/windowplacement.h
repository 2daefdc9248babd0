#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Where the main windows start, whether they stay above other windows, and
// how every modal dialog is kept visible over such a window. Both programs use
// these with their own settings; nothing here knows a settings class.

// Layouts and the start positions are given in twips: 1440 to the inch, so 15
// to a logical pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

// "Top right" keeps the window this far from the screen's right edge...
inline constexpr int kTopRightMarginTwips = 550;
// ...and this far from its top.
inline constexpr int kTopRightTopTwips = 300;

// The top left corner, in twips from the screen's top left, that a start
// position asks for: "1" top right, "2" centre; any other value (the "3" of
// "None" included) asks for nothing, and the window keeps the place the window
// system gives it.
std::optional<QPointF> StartupPositionTwips(const QString &position, QSizeF screenTwips, QSizeF windowTwips);

// Moves a top-level window as StartupPositionTwips says, on the screen it is on.
void ApplyStartupPosition(QWidget &window, const QString &position);

// Gives a top-level window the size it was left at, if it was left at one: no
// smaller than the window may be, no larger than the screen it is on holds
// (a size kept from a larger screen). An empty size changes nothing.
void ApplyRememberedSize(QWidget &window, QSize size);

// "1" makes the window topmost, "0" normal; any other value changes nothing.
void ApplyOnTop(QWidget &window, const QString &flag);

// Keep a window above all normal windows, or end that. Place, size and
// visibility stay as they are.
void SetTopmost(QWidget &window);
void SetNotTopmost(QWidget &window);

// Puts a dialog, at the size it will be shown at, in the middle of its owner:
// of where the owner is, or of where it will be shown when it has been given
// a place but is not shown yet (as at start). When there is no owner, or the
// window system is still to place it, the dialog goes in the middle of the
// screen. It stays on the screen either way. A dialog that has placed itself
// (the splash, in the middle of the screen) keeps its place.
void CentreOverOwner(QWidget &dialog, const QWidget *owner);

// Shows a dialog modally, owned by the main window (a dialog without a parent
// is given the main window as its parent), in the middle of it
// (CentreOverOwner) and raised above other windows. While the dialog is open a topmost
// main window is made normal, so the dialog can never hide behind it; when it
// closes, the main window takes the on-top state that alwaysOnTop() reads
// *then*, because the dialog may have changed it. Anything may happen during
// the dialog, the main window's deletion included; it is not touched again if
// it is gone. Returns the dialog's result (QDialog::Rejected if the dialog
// itself was deleted).
int ShowModalOverMain(QDialog &dialog, QWidget &main, const std::function<QString()> &alwaysOnTop);

// Shows a window that may be minimised or hidden, raises it and gives it the
// focus: what a second start of the program asks of the first.
void BringToFront(QWidget &window);
