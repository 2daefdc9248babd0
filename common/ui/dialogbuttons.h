#pragma once

#include <QList>
#include <QString>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The push buttons of the dialogs of both programs, and the rows they sit
// in, so that every dialog's buttons look and answer the keyboard alike.
namespace DialogButtons {

// Buttons narrower than this look lost beside a text box.
inline constexpr int kMinButtonWidthPx = 76;

// Which button the Enter key presses.
enum class Enter {
    Presses,            // the dialog's default button: Enter presses it wherever the focus is
    PressesWhenFocused, // Enter presses it while it has the focus, the default button otherwise
    PassesOn,           // Enter presses the default button, even while this one has the focus
};

// A button of the dialogs' one look. The object name is left out when empty.
QPushButton *make(const QString &text, const QString &objectName, Enter enter, QWidget *parent);

// The buttons side by side at the right end of a row...
QHBoxLayout *row(const QList<QPushButton *> &right);
// ...with `left` at its left end.
QHBoxLayout *row(const QList<QPushButton *> &left, const QList<QPushButton *> &right);
// The buttons side by side in the middle of a row.
QHBoxLayout *centredRow(const QList<QPushButton *> &buttons);

struct Row
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// The row that closes most dialogs, added at the end of the layout: the
// default button (OKButton) that accepts and "Cancel" (CancelButton) that
// rejects, side by side on the right. okText is the dialog's own spelling
// ("OK" or "Ok"); tooltips are left out when empty.
Row addOkCancel(QDialog &dialog, QBoxLayout &layout, const QString &okText, const QString &okToolTip = {},
                const QString &cancelToolTip = {});

} // namespace DialogButtons
