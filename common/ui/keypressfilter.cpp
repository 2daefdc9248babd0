/*
 * Filters a box's key presses: accepts() judges each one by the rule alone, and eventFilter()
 * swallows a refused one by returning true.
 */
#include "common/ui/keypressfilter.h"

#include "common/ui/editingshortcuts.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Tested before any rule, because Tab and Enter carry control characters as text, which the digits
// rule would refuse.
bool movesFocusOrPressesButton(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

// QChar::isDigit() would also take digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

KeyPressFilter::KeyPressFilter(Rule rule, QWidget &box)
    : QObject(&box)
    , m_rule(rule)
{
    box.installEventFilter(this);
}

bool KeyPressFilter::accepts(Rule rule, const QKeyEvent &event)
{
    const QString typed = event.text();
    if (movesFocusOrPressesButton(event.key()))
        return true;
    switch (rule) {
    // Just a lone space is refused; longer text containing one passes.
    case Rule::DropSpaces: return typed != QStringLiteral(" ");
    case Rule::DigitsAndBackspaceOnly:
        if (event.key() == Qt::Key_Backspace || IsEditingShortcut(event))
            return true;
        // Delete carries a control character on some systems, yet types nothing.
        if (typed.isEmpty() || event.key() == Qt::Key_Delete)
            return true;
        // Everything else that types something is refused.
        return typed.size() == 1 && isAsciiDigit(typed.front());
    }
    return true;
}

bool KeyPressFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !accepts(m_rule, *static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}
