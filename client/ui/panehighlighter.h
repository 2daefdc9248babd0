#pragma once

#include "client/core/mentionmatcher.h"
#include "common/core/bgr.h"

#include <QSyntaxHighlighter>

#include <optional>

namespace ClientUi {

// How the chat pane marks what matters, drawn over its text without changing
// it: the pane's text, the logs and what a screen reader reads stay as they
// are, and so do the colours the text was written in.
//
// A line in which someone else names the user (or a word of the options)
// gets a backdrop that keeps its colours readable (HighlightTint), and the
// words that named him are bold, so the line stands out also to someone who
// tells those colours apart badly. Web and mail addresses are underlined as
// links.
class PaneHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit PaneHighlighter(QTextDocument *document);

    // The user's name and words as they are now; the backdrop for mention
    // lines, or none to mark them by weight alone. Every line is looked at
    // again.
    void setMentions(const MentionMatcher &matcher, std::optional<Bgr> backdrop);

    // Whether a line of the pane is marked as naming the user.
    bool isMention(const QString &line) const { return m_matcher.mentionsInLine(line); }

protected:
    void highlightBlock(const QString &text) override;

private:
    // Adds `extra` to what is drawn over [start, start + length).
    void mergeFormat(qsizetype start, qsizetype length, const QTextCharFormat &extra);

    MentionMatcher m_matcher;
    std::optional<Bgr> m_backdrop;
};

} // namespace ClientUi
