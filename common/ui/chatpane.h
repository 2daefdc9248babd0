#pragma once

#include "common/core/panesink.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>

// The read-only chat pane of both main windows.
//
// Text enters only through the PaneSink calls: each append lands at the end in
// the current run style, whatever the user has selected meanwhile. A
// QPlainTextEdit keeps appends cheap however long the session grows, and still
// draws every run in its own colour and weight.
//
// Each line the pane completes is told by linesCompleted(), as plain text
// with CR LF, as it would read in plainText(): the windows write it to the
// log at once. The line still being written is unfinishedLine(), which the
// log takes at Clear Chat and at exit. The pane itself knows nothing of
// files.
//
// The pane holds a bounded amount of text: when an append takes it past its
// limit, the oldest whole lines leave it, told by linesLeaving(). They are in
// the log since they were completed.
//
// Text that runs on without a place to break (a line of 32,000 letters, say)
// costs the text layout time that grows with the square of its length, while
// a line of words costs time that grows with its length. So the pane gives
// such text a place to break, an invisible zero-width space, after every
// kLongestUnbrokenRun characters that have none; words are never touched, and
// everything the pane hands out (its text, a selection, a copy, the lines for
// the log) leaves the spaces out again.
//
// A listening screen reader hears each append as text inserted at the end,
// and lines leaving as text removed from the start: the text edit tells it of
// every change of its document. So each append must stay one insertion at
// the end, and the pane raises no accessibility events of its own, which
// would have every line read twice. Appending never takes the focus.
class ChatPane : public QPlainTextEdit, public PaneSink
{
    Q_OBJECT

public:
    // The most a pane holds, in characters, where every line also counts
    // kLineCharge characters for the bookkeeping it costs beyond its text.
    // Measured with parlino-bench-pane, a full pane costs about 11.5 bytes
    // per character of the longest lines and about 580 bytes per empty line,
    // so 1.2 million characters stay under 16 MB whatever the line lengths
    // (13.5 MB of 32,767-character lines, 10.4 MB of empty ones), while
    // still holding some 9,000 ordinary chat lines to scroll back through.
    static constexpr qsizetype kMaxCharacters = 1'200'000;
    static constexpr qsizetype kLineCharge = 64;
    // The longest stretch laid out without a place to break. Far longer
    // than any word, and wider than any pane, so only text that would be
    // broken anywhere gets one; short enough that such text costs its
    // layout at most about twice a line of words of the same length
    // (measured with parlino-bench-longlines).
    static constexpr qsizetype kLongestUnbrokenRun = 256;
    // The place to break the pane adds: a zero-width space, which the code
    // page of the wire and the logs has no byte for, so no text the
    // programs show holds one of its own.
    static constexpr QChar kBreakHint = QChar(0x200B);

    explicit ChatPane(QWidget *parent = nullptr);

    void setRunColour(Bgr colour) override;
    void setRunBold(bool bold) override;
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override;
    QString selectedText() const override;
    // The line being written: the text after the last line end.
    QString unfinishedLine() const;

    void setBackgroundColour(Bgr colour);

    // Whether the reader is at the newest line, so that new text is followed.
    bool isFollowingEnd() const;
    // Room beside the text, for what is drawn in the margin.
    using QPlainTextEdit::setViewportMargins;

    // Tests push many lines through a small pane.
    void setCharacterLimit(qsizetype limit);
    qsizetype characterLimit() const { return m_characterLimit; }
    // What the pane holds, counted as against its limit.
    qsizetype heldCharacters() const;

Q_SIGNALS:
    // Any append or clear; the client flashes its window on it.
    void contentChanged();
    // Lines an append has just completed, each with its CR LF, exactly as
    // they read in plainText().
    void linesCompleted(const QString &lines);
    // The oldest whole lines, about to leave the pane to keep it within its
    // limit: exactly the text plainText() began with, CR LF line ends.
    void linesLeaving(const QString &text);

protected:
    // A copy leaves out the places to break the pane added.
    QMimeData *createMimeDataFromSelection() const override;

private:
    void insertRun(QTextCursor &cursor, const QString &text);
    void insertText(QTextCursor &cursor, const QString &text);
    QString withBreakHints(const QString &text);
    void dropOldestLines();
    // The whole lines from `block` to the last line, as the pane hands them
    // out.
    QString linesFrom(QTextBlock block) const;

    qsizetype m_characterLimit = kMaxCharacters;

    QTextCharFormat m_runFormat;
    // Characters at the end of the last line since its last place to break.
    qsizetype m_unbrokenRun = 0;
    // The scroll range before its latest change: where the end was.
    int m_lastMaximum = 0;
};
