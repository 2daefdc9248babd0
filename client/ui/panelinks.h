#pragma once

#include "client/core/linkfinder.h"

#include <QObject>
#include <QPoint>

#include <optional>

class QPlainTextEdit;
class QTextCursor;

namespace ClientUi {

// The links of the chat pane, by mouse and by keyboard. Opening one hands it
// to the desktop's browser or mail program (QDesktopServices).
//
// Mouse: over a link the pointer becomes a hand and the address shows as a
// tooltip; a click (pressed and released on the link without dragging)
// opens it. Keyboard, with the focus in the pane: Alt+Down and Alt+Up select
// the next and the previous link from the caret, so a screen reader reads
// it out; Enter opens the link at the caret or the selection.
class PaneLinks : public QObject
{
    Q_OBJECT

public:
    explicit PaneLinks(QPlainTextEdit &pane, QObject *parent = nullptr);

    // The link under a point of the pane's viewport, or at a cursor.
    std::optional<LinkFinder::Link> linkAt(const QPoint &viewportPoint) const;
    std::optional<LinkFinder::Link> linkAt(const QTextCursor &cursor) const;

    // Selects the next (or previous) link from the caret; false when there
    // is none that way.
    bool selectLink(bool forward);

    void open(const LinkFinder::Link &link);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool viewportEvent(QEvent *event);
    bool paneKey(QEvent *event);

    QPlainTextEdit &m_pane;
    QWidget *m_viewport; // the pane's, compared with, never called through, in eventFilter
    std::optional<QPoint> m_pressedOnLink;
};

} // namespace ClientUi
