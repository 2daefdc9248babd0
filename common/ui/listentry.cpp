/*
 * Repeats the news of a list's current entry each time the list gets the focus, through an event
 * filter that the list owns.
 */
#include "common/ui/listentry.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

class EntryTeller : public QObject
{
public:
    explicit EntryTeller(QAbstractItemView &list)
        : QObject(&list)
        , m_list(&list)
    {
        list.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list && event->type() == QEvent::FocusIn) {
            // After Qt has told of the list's own focus, which would
            // outshout the entry.
            QTimer::singleShot(0, this, [this] {
                // By the time the timer fires, the focus may have moved on or the entry gone.
                if (!m_list || !m_list->hasFocus() || !m_list->currentIndex().isValid())
                    return;
                QAccessibleEvent focus(m_list, QAccessible::Focus);
                focus.setChild(m_list->currentIndex().row());
                QAccessible::updateAccessibility(&focus);
            });
        }
        // The event is only watched, so the list still handles its focus as usual.
        return false;
    }

private:
    QPointer<QAbstractItemView> m_list;
};

} // namespace

void TellCurrentEntryOnFocus(QAbstractItemView &list)
{
    new EntryTeller(list);
}
