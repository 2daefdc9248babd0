/*
 * Watches the events of a chat pane through event filters and turns clicks and keys on a link into
 * opening it. Mouse events come through the filter on the viewport, key presses through the one on
 * the pane. Both paths find links afresh in the text of the block concerned, so no list of links
 * has to be kept in step with the document. The only state between events is the point where a
 * left press hit a link.
 */
#include "client/ui/panelinks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <utility>

namespace ClientUi {

PaneLinks::PaneLinks(QPlainTextEdit &pane, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
    , m_viewport(pane.viewport())
{
    // Mouse events reach a scroll area's viewport, keys the pane itself, hence two filters.
    // Without mouse tracking, moves would arrive only while a button is held, and the hand would
    // not show on mere hovering.
    pane.viewport()->installEventFilter(this);
    pane.viewport()->setMouseTracking(true);
    pane.installEventFilter(this);
}

std::optional<LinkFinder::Link> PaneLinks::linkAt(const QTextCursor &cursor) const
{
    const QTextBlock block = cursor.block();
    if (!block.isValid())
        return std::nullopt;
    return LinkFinder::at(block.text(), cursor.positionInBlock());
}

std::optional<LinkFinder::Link> PaneLinks::linkAt(const QPoint &viewportPoint) const
{
    QTextCursor cursor = m_pane.cursorForPosition(viewportPoint);
    // The cursor falls between two characters; the one under the point is
    // the one before it when the point lies left of the gap.
    if (viewportPoint.x() < m_pane.cursorRect(cursor).left() && cursor.positionInBlock() > 0)
        cursor.movePosition(QTextCursor::PreviousCharacter);
    return linkAt(cursor);
}

bool PaneLinks::selectLink(bool forward)
{
    const QTextCursor caret = m_pane.textCursor();
    // Starting at the far edge of the selection passes over a link already selected. With one
    // selected at 10 to 20, forward takes links starting at 20 or later, backward those ending at
    // 10 or earlier.
    const int from = forward ? caret.selectionEnd() : caret.selectionStart();
    QTextBlock block = m_pane.document()->findBlock(from);
    while (block.isValid()) {
        // Link offsets count from the start of the block, so the block's position is added below.
        // Backward, the list is reversed so that the nearest link comes first.
        QList<LinkFinder::Link> links = LinkFinder::find(block.text());
        if (!forward)
            std::reverse(links.begin(), links.end());
        for (const LinkFinder::Link &link : links) {
            const int start = block.position() + int(link.start);
            const int end = start + int(link.length);
            if (forward ? start >= from : end <= from) {
                QTextCursor selection(m_pane.document());
                selection.setPosition(start);
                selection.setPosition(end, QTextCursor::KeepAnchor);
                m_pane.setTextCursor(selection);
                m_pane.ensureCursorVisible();
                return true;
            }
        }
        block = forward ? block.next() : block.previous();
    }
    return false;
}

void PaneLinks::open(const LinkFinder::Link &link)
{
    QDesktopServices::openUrl(link.url);
}

bool PaneLinks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport)
        return viewportEvent(event);
    if (watched == &m_pane && event->type() == QEvent::KeyPress)
        return paneKey(event);
    return false;
}

bool PaneLinks::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        const std::optional<LinkFinder::Link> link = linkAt(move->position().toPoint());
        if (link) {
            m_pane.viewport()->setCursor(Qt::PointingHandCursor);
            m_pane.viewport()->setToolTip(link->url.toDisplayString());
        } else {
            m_pane.viewport()->setCursor(Qt::IBeamCursor);
            m_pane.viewport()->setToolTip(QString());
        }
        // Distance is the sum of both axes: from (100, 50) to (106, 55) is 11, which ends the
        // click at a drag distance of 10.
        if (m_pressedOnLink
            && (move->position().toPoint() - *m_pressedOnLink).manhattanLength() >= QApplication::startDragDistance())
            m_pressedOnLink.reset(); // a drag to select, not a click
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        m_pressedOnLink.reset();
        if (press->button() == Qt::LeftButton && linkAt(press->position().toPoint()))
            m_pressedOnLink = press->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto *release = static_cast<QMouseEvent *>(event);
        // The release of any button ends the pending click, so a later release cannot use an old
        // press.
        const std::optional<QPoint> pressed = std::exchange(m_pressedOnLink, std::nullopt);
        if (release->button() != Qt::LeftButton || !pressed)
            return false;
        // The start is compared too, since the same address can stand twice in one line. Returning
        // false afterwards leaves the release to the pane, which needs it to finish its own
        // selecting.
        const std::optional<LinkFinder::Link> atPress = linkAt(*pressed);
        const std::optional<LinkFinder::Link> atRelease = linkAt(release->position().toPoint());
        if (atPress && atRelease && atPress->url == atRelease->url && atPress->start == atRelease->start)
            open(*atRelease);
        return false;
    }
    default: return false;
    }
}

bool PaneLinks::paneKey(QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the number pad carries the keypad modifier; left in, it would fail the test for no
    // modifiers.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        // The key is consumed even when no link lies that way.
        selectLink(key->key() == Qt::Key_Down);
        return true;
    }
    if (modifiers == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        QTextCursor caret = m_pane.textCursor();
        // selectLink leaves the caret just behind the link, so the lookup goes from the
        // selection's start. This moves a copy; the pane's selection stays.
        caret.setPosition(caret.selectionStart());
        if (const std::optional<LinkFinder::Link> link = linkAt(caret)) {
            open(*link);
            return true;
        }
    }
    return false;
}

} // namespace ClientUi
