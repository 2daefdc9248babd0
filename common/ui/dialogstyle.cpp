#include "common/ui/dialogstyle.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>

namespace DialogStyle {

void makeFixed(QDialog &dialog)
{
    // A dialog with a parent is a transient window of it: the window system
    // keeps it out of the task bar and Qt centres it on the parent when shown.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (QLayout *layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        dialog.setFixedSize(dialog.sizeHint());
}

void makeBold(QLabel &label)
{
    QFont font = label.font();
    font.setBold(true);
    label.setFont(font);
}

} // namespace DialogStyle
