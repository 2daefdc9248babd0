#include "common/ui/quietleaving.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// Whether ours hears the news now, the field whose selection Qt is about to
// clear (gone if the field went first), and the handler before ours.
bool g_listening = false;
QPointer<QLineEdit> g_leaving;
QAccessible::UpdateHandler g_previousHandler = nullptr;

void stopListening()
{
    if (!g_listening)
        return;
    g_listening = false;
    g_leaving = nullptr;
    QAccessible::installUpdateHandler(g_previousHandler);
}

// Sees the next piece of news alone: the clearing of the field's selection
// is dropped, anything else goes on as it would have.
void dropClearedSelection(QAccessibleEvent *event)
{
    const QObject *leaving = g_leaving.data();
    stopListening();
    if (event->type() == QAccessible::TextSelectionChanged && event->object() == leaving)
        return;
    QAccessible::updateAccessibility(event);
}

} // namespace

QuietLeaving::QuietLeaving(QLineEdit &field)
    : QObject(&field)
{
    setObjectName(QStringLiteral("quietLeaving"));
    field.installEventFilter(this);
}

void QuietLeaving::watch(QLineEdit &field)
{
    if (!field.findChild<QuietLeaving *>(QString(), Qt::FindDirectChildrenOnly))
        new QuietLeaving(field);
}

bool QuietLeaving::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || g_listening)
        return false;
    // A field deleted with the focus loses it in its own destructor, when
    // it is a line edit no more, and has no selection to clear.
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Qt keeps the selection when the window goes to the back or a menu
    // opens. A password shown while edited is hidden again first, which
    // is news of its own.
    const bool cleared = field->hasSelectedText() && reason != Qt::ActiveWindowFocusReason
                         && reason != Qt::PopupFocusReason && field->echoMode() != QLineEdit::PasswordEchoOnEdit;
    if (!cleared)
        return false;
    // The clearing is the first news the focus leaving brings; should it not
    // come, the next pass of the event loop stops the wait.
    g_listening = true;
    g_leaving = field;
    g_previousHandler = QAccessible::installUpdateHandler(dropClearedSelection);
    QTimer::singleShot(0, &stopListening);
    return false;
}
