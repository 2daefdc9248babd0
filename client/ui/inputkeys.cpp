/*
 * Watches the key presses of the input line through an event filter and swaps the line's text for
 * a sent line or a completed name. A key answered with true never reaches the line; false lets it
 * go its usual way.
 */
#include "client/ui/inputkeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ClientUi {

InputKeys::InputKeys(QLineEdit &line, std::function<QStringList()> names, QObject *parent)
    : QObject(parent)
    , m_line(line)
    , m_names(std::move(names))
{
    line.installEventFilter(this);
    // Whatever the user types next starts a completion afresh.
    connect(&line, &QLineEdit::textEdited, this, [this] { m_completion.reset(); });
}

void InputKeys::lineSent(const QString &line)
{
    m_sent.record(line);
    m_completion.reset();
}

void InputKeys::show(const QString &text)
{
    // setText() does not emit textEdited, so the completion has to be reset by hand.
    m_line.setText(text);
    m_line.end(false);
    m_completion.reset();
}

bool InputKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_line || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is ignored, since arrow keys can carry it; with Shift, Ctrl or Alt held the
    // key passes through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
        if (const std::optional<QString> older = m_sent.older(m_line.text()))
            show(*older);
        return true;
    case Qt::Key_Down:
        if (const std::optional<QString> newer = m_sent.newer())
            show(*newer);
        return true;
    case Qt::Key_Tab: {
        const std::optional<NameCompletion::Result> completed =
            m_completion.complete(m_line.text(), m_line.cursorPosition(), m_names());
        if (!completed)
            return false; // nothing to complete: Tab moves the focus on
        // No textEdited here either, so m_completion keeps its state for the next Tab.
        m_line.setText(completed->text);
        m_line.setCursorPosition(int(completed->cursor));
        return true;
    }
    default: return false;
    }
}

} // namespace ClientUi
