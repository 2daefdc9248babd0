/*
 * Builds the dialogs' buttons and lays them out in rows, with stretches deciding where the buttons
 * sit. The other row builders go through the two-list row(), so the order and spacing rules live
 * there. The rows come back without a parent, and the caller must add them to a layout, as
 * addOkCancel() does.
 */
#include "common/ui/dialogbuttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace DialogButtons {

QPushButton *make(const QString &text, const QString &objectName, Enter enter, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    button->setMinimumWidth(kMinButtonWidthPx);
    switch (enter) {
    case Enter::Presses: button->setDefault(true); break;
    // A button in a dialog is an auto-default one unless told otherwise.
    case Enter::PressesWhenFocused: break;
    // Clearing auto-default keeps the button from becoming the default when it takes the focus, so
    // Enter still reaches the dialog's default button.
    case Enter::PassesOn: button->setAutoDefault(false); break;
    }
    return button;
}

QHBoxLayout *row(const QList<QPushButton *> &right)
{
    return row({}, right);
}

QHBoxLayout *row(const QList<QPushButton *> &left, const QList<QPushButton *> &right)
{
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : left)
        buttons->addWidget(button);
    // The stretch takes up the spare width; with an empty left list it pushes all the buttons to
    // the right.
    buttons->addStretch();
    for (QPushButton *button : right)
        buttons->addWidget(button);
    return buttons;
}

QHBoxLayout *centredRow(const QList<QPushButton *> &buttons)
{
    // row() has already put a stretch before the buttons; an equal one after them centres the
    // group.
    auto *centred = row(buttons);
    centred->addStretch();
    return centred;
}

Row addOkCancel(QDialog &dialog, QBoxLayout &layout, const QString &okText, const QString &okToolTip,
                const QString &cancelToolTip)
{
    Row okCancel;
    okCancel.ok = make(okText, QStringLiteral("OKButton"), Enter::Presses, &dialog);
    okCancel.ok->setToolTip(okToolTip);
    okCancel.cancel = make(QStringLiteral("Cancel"), QStringLiteral("CancelButton"), Enter::PassesOn, &dialog);
    okCancel.cancel->setToolTip(cancelToolTip);
    // accept() and reject() are virtual, so a dialog that overrides them has its own checks run on
    // these clicks.
    QObject::connect(okCancel.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(okCancel.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout.addLayout(row({okCancel.ok, okCancel.cancel}));
    return okCancel;
}

} // namespace DialogButtons
