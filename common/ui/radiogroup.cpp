/*
 * Keeps one option of a group reachable with Tab by recomputing all focus policies whenever an
 * option is toggled.
 */
#include "common/ui/radiogroup.h"

#include <QAbstractButton>
#include <QPointer>

namespace {

void giveTabStop(const QList<QPointer<QAbstractButton>> &options)
{
    QAbstractButton *stop = nullptr;
    for (QAbstractButton *option : options) {
        if (option && option->isChecked())
            stop = option;
    }
    // With nothing checked, the first option keeps the group reachable by Tab.
    if (!stop && !options.isEmpty())
        stop = options.first();
    for (QAbstractButton *option : options) {
        if (option)
            option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace

void EnterGroupOnChecked(const QList<QAbstractButton *> &options)
{
    // The connections outlive this call, so they hold guarded pointers that turn null when an
    // option is deleted.
    QList<QPointer<QAbstractButton>> group;
    for (QAbstractButton *option : options)
        group.append(option);
    for (QAbstractButton *option : options)
        QObject::connect(option, &QAbstractButton::toggled, option, [group] { giveTabStop(group); });
    giveTabStop(group);
}
