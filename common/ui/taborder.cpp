/*
 * Links neighbours pairwise, in list order; a list of fewer than two changes nothing.
 */
#include "common/ui/taborder.h"

#include <QWidget>

void SetTabChain(const QList<QWidget *> &widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
