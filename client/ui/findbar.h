#pragma once

#include "common/core/bgr.h"

#include <QList>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ClientUi {

// Find in the chat pane (Ctrl+F): a bar under the pane with the text to find,
// Previous and Next, how many matches there are, and Close.
//
// Every match is marked on a backdrop that keeps the text's colours readable;
// the current one is selected, so a screen reader reads it and Copy takes it.
// Typing finds the newest match, as chat is read from its end; Enter (and
// F3) goes to the next one below, Shift+Enter (Shift+F3) to the one above,
// both round the ends; Escape closes the bar and hands the focus back. Case
// does not count. While the bar is open new lines are searched as they come.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    // Marks beyond these are not drawn: each is drawn on every repaint.
    static constexpr int kMaxMarkedMatches = 500;
    // New lines arrive in bursts; the matches are counted again once the
    // burst is over.
    static constexpr int kRecountDelayMs = 250;

    explicit FindBar(QPlainTextEdit &pane, QWidget *parent = nullptr);

    // Shows the bar with the focus in its text, which is selected.
    void showBar();
    void hideBar();

    void findNext();
    void findPrevious();

    // The backdrop of the marks; none: they are underlined and bold instead.
    void setMatchBackdrop(std::optional<Bgr> backdrop);

    QLineEdit *field() const { return m_field; }
    QLabel *countLabel() const { return m_count; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *closeButton() const { return m_close; }
    int matchCount() const { return int(m_matches.size()); }
    // The current match, counted from 0; -1 with none.
    int currentMatch() const { return m_current; }

Q_SIGNALS:
    // The bar was shown or hidden: the window lays out its controls again.
    void shownChanged(bool shown);
    // Closed from the keyboard or its button: the focus goes back.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search(bool keepPlace);
    void step(int direction);
    void showCurrent();
    void mark();
    void showCount();

    QPlainTextEdit &m_pane;
    QLineEdit *m_field = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_close = nullptr;
    QTimer m_recount;
    std::optional<Bgr> m_backdrop;
    // The matches in the order they stand, at most kMaxMarkedMatches + 1,
    // the last then only telling that there are more.
    QList<QTextCursor> m_matches;
    int m_current = -1;
};

} // namespace ClientUi
