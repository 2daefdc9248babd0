/*
 * Builds named check boxes and captioned frames; frame() takes controls made under another parent
 * and stacks them in a new group box.
 */
#include "client/ui/optionframes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace ClientUi {

namespace OptionFrames {

namespace {

// Between two controls of a frame.
constexpr int kControlSpacingPx = 3;

} // namespace

QCheckBox *checkBox(const QString &text, const QString &name, const QString &toolTip, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    return box;
}

QGroupBox *frame(const QString &caption, const QList<QWidget *> &controls, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(kControlSpacingPx);
    for (QWidget *control : controls) {
        // The group becomes the owner, so deleting the frame deletes its controls.
        control->setParent(group);
        // Left alignment keeps each control at its own width instead of stretching it.
        layout->addWidget(control, 0, Qt::AlignLeft);
    }
    return group;
}

} // namespace OptionFrames

} // namespace ClientUi
