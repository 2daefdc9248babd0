#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

// The button row that closes the client's small dialogs: the default button
// that accepts and "Cancel" that rejects, side by side on the right.
namespace DialogButtons {

// Buttons narrower than this look lost beside a text box.
inline constexpr int kMinButtonWidthPx = 76;

struct Row
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// Adds the row at the end of the layout. okText is the dialog's own spelling
// ("OK" or "Ok"); tooltips are left out when empty.
Row addOkCancel(QDialog &dialog, QBoxLayout &layout, const QString &okText, const QString &okToolTip = {},
                const QString &cancelToolTip = {});

} // namespace DialogButtons
