#pragma once

#include "client/core/unreadlines.h"
#include "common/core/bgr.h"

#include <QObject>
#include <QTextCursor>

#include <functional>
#include <optional>

class ChatPane;
class QPushButton;
class QWidget;

namespace ClientUi {

// The pane's side of the unread lines: it counts the lines that arrive while
// nobody reads (UnreadLines), draws the marker line above the first of them,
// and offers "Jump To Newest" while the pane is scrolled back.
//
// The marker is drawn over the pane's text, not into it: the text, the logs
// and what a screen reader reads do not change.
class UnreadMarker : public QObject
{
    Q_OBJECT

public:
    // The marker line's thickness, in pixels.
    static constexpr int kMarkerThicknessPx = 2;
    // The jump button's distance from the pane's corner.
    static constexpr int kButtonMarginPx = 6;

    // userIsLooking: true while the window (or a dialog over it) is active.
    // The button is made a child of buttonParent, over the pane.
    UnreadMarker(ChatPane &pane, QWidget &buttonParent, std::function<bool()> userIsLooking, QObject *parent = nullptr);
    ~UnreadMarker() override;

    UnreadLines &lines() { return m_lines; }
    QPushButton *jumpButton() const { return m_jump; }
    void setMarkerColour(Bgr colour);

    // The window's activation may have changed: is the user reading now?
    void lookAgain();
    // The user sent a line: nothing is unread, and the pane shows the end.
    void lineSent();
    void jumpToNewest();
    // Puts the button in the pane's lower right corner (pane in the button
    // parent's coordinates).
    void placeButton();

    // The line the marker stands above, or -1 without a marker.
    int markerLine() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void blockCountChanged(int count);
    void settleMarker();
    void paintMarker();
    void showButton();

    ChatPane &m_pane;
    QWidget *m_viewport; // the pane's, compared with, never called through, in eventFilter
    std::function<bool()> m_userIsLooking;
    UnreadLines m_lines;
    QPushButton *m_jump = nullptr;
    QTextCursor m_marker; // at the start of the marked line, while there is one
    bool m_hasMarker = false;
    // What the marker is to become once the pane's append is over: the line
    // that many lines above the last, or gone.
    static constexpr int kRemoveMarker = -1;
    std::optional<int> m_markerFromEnd;
    int m_blockCount = 0;
    int m_nextLine = 0; // the line lineAdded() is told of
    Bgr m_colour = 0;
    bool m_painting = false;
};

} // namespace ClientUi
