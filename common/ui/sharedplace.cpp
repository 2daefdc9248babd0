/*
 * Switches buttons that share a place. A hide that must wait is kept in m_leaving, and
 * finishLeaving() carries it out, either when a replacement shows or from a zero timer.
 */
#include "common/ui/sharedplace.h"

#include <QTimer>

SharedPlace::SharedPlace(QObject *parent)
    : QObject(parent)
{
}

void SharedPlace::add(QWidget *button, std::function<void(bool)> show)
{
    m_members.append({button, std::move(show)});
}

SharedPlace::Member *SharedPlace::memberOf(const QWidget *button)
{
    for (Member &member : m_members) {
        if (member.button == button)
            return &member;
    }
    return nullptr;
}

void SharedPlace::setShown(QWidget *button, bool shown)
{
    Member *member = memberOf(button);
    if (!member)
        return;
    if (shown) {
        const bool wasLeaving = m_leaving == button;
        member->show(true);
        // The button is wanted again before its postponed hide ran; clearing m_leaving cancels
        // that hide.
        if (wasLeaving) {
            m_leaving = nullptr;
        } else if (m_leaving && m_leaving->hasFocus()) {
            button->setFocus(Qt::OtherFocusReason);
            finishLeaving();
        }
        return;
    }
    if (!button->hasFocus()) {
        member->show(false);
        return;
    }
    for (const Member &other : std::as_const(m_members)) {
        // A replacement already visible can take the focus now, so nothing has to wait.
        if (other.button && other.button != button && other.button->isVisible()) {
            other.button->setFocus(Qt::OtherFocusReason);
            member->show(false);
            return;
        }
    }
    m_leaving = button;
    QTimer::singleShot(0, this, &SharedPlace::finishLeaving);
}

void SharedPlace::finishLeaving()
{
    // Emptied before show(false), so a setShown() called from within the hide finds no button
    // leaving.
    const QPointer<QWidget> leaving = std::exchange(m_leaving, nullptr);
    if (Member *member = memberOf(leaving))
        member->show(false);
}
