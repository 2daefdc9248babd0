#pragma once

#include "common/core/panesink.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>

// The read-only chat pane of both main windows.
//
// Text enters only through the PaneSink calls: each append lands at the end in
// the current run style, whatever the user has selected meanwhile. A
// QPlainTextEdit keeps appends cheap however long the session grows, and still
// draws every run in its own colour and weight.
//
// The pane holds a bounded amount of text: when an append takes it past its
// limit, the oldest whole lines leave it. They leave through linesLeaving()
// first, so the window can append them to the log that would otherwise have
// received them at Clear Chat or exit; the pane itself knows nothing of files.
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

    explicit ChatPane(QWidget *parent = nullptr);

    void setRunColour(Bgr colour) override;
    void setRunBold(bool bold) override;
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override;
    QString selectedText() const override;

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
    // The oldest whole lines, about to leave the pane to keep it within its
    // limit: exactly the text plainText() began with, CR LF line ends.
    void linesLeaving(const QString &text);

private:
    void insertRun(QTextCursor &cursor, const QString &text);
    void dropOldestLines();

    qsizetype m_characterLimit = kMaxCharacters;

    QTextCharFormat m_runFormat;
    // The scroll range before its latest change: where the end was.
    int m_lastMaximum = 0;
};
