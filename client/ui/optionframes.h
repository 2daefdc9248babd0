#pragma once

#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QWidget;

namespace ClientUi {

// The pieces the options dialog is built from: a check box with its name
// and tooltip, and a frame that stacks its controls under a caption.
namespace OptionFrames {

QCheckBox *checkBox(const QString &text, const QString &name, const QString &toolTip, QWidget *parent);

// The controls move into the frame, left-aligned, in the order given.
QGroupBox *frame(const QString &caption, const QList<QWidget *> &controls, QWidget *parent);

} // namespace OptionFrames

} // namespace ClientUi
