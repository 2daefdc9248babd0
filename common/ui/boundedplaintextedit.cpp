/*
 * Checks printable typing and pasted text against the limit before QPlainTextEdit sees them, so a
 * refusal has nothing to undo.
 */
#include "common/ui/boundedplaintextedit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocumentFragment>

BoundedPlainTextEdit::BoundedPlainTextEdit(qsizetype maxLength, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
{
}

qsizetype BoundedPlainTextEdit::sentLength(const QString &text)
{
    // "a", a line break and "b" are three characters here and count as four.
    return text.size() + text.count(u'\n');
}

bool BoundedPlainTextEdit::fits(const QString &inserted) const
{
    const QString selected = textCursor().selection().toPlainText();
    // The selection is subtracted because the insertion replaces it: at a limit of 10, a full
    // one-line text with 3 characters selected still takes 3.
    return sentLength(toPlainText()) - sentLength(selected) + sentLength(inserted) <= m_maxLength;
}

void BoundedPlainTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() && !fits(typed)) {
        Q_EMIT inputRejected();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BoundedPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText() && !fits(source->text())) {
        Q_EMIT inputRejected();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
