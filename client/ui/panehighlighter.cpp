/*
 * Formats the chat text block by block: a line that mentions the user gets a backdrop and bold
 * matches, then links are underlined in every block. setMentions() supplies the matcher and
 * backdrop that highlightBlock() reads.
 */
#include "client/ui/panehighlighter.h"

#include "client/core/linkfinder.h"
#include "common/ui/colours.h"

#include <QTextDocument>

namespace ClientUi {

PaneHighlighter::PaneHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
}

void PaneHighlighter::setMentions(const MentionMatcher &matcher, std::optional<Bgr> backdrop)
{
    // Stored before rehighlight(), which runs highlightBlock() over the whole document with them.
    m_matcher = matcher;
    m_backdrop = backdrop;
    rehighlight();
}

void PaneHighlighter::mergeFormat(qsizetype start, qsizetype length, const QTextCharFormat &extra)
{
    // Each character keeps what an earlier mark gave it.
    for (qsizetype i = start; i < start + length; ++i) {
        QTextCharFormat merged = format(int(i));
        merged.merge(extra);
        setFormat(int(i), 1, merged);
    }
}

void PaneHighlighter::highlightBlock(const QString &text)
{
    if (const std::optional<MentionMatcher::ChatLine> line = MentionMatcher::chatLine(text);
        line && m_matcher.mentionsInLine(text)) {
        if (m_backdrop) {
            QTextCharFormat backdrop;
            backdrop.setBackground(Colours::toQColor(*m_backdrop));
            // setFormat() replaces what is there, so the backdrop goes first and the later marks
            // are merged onto it.
            setFormat(0, int(text.size()), backdrop);
        }
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // Spans count from the start of the message text: with textStart 7, a span at 3 begins at
        // 10 in the block.
        for (const MentionMatcher::Span &span : m_matcher.find(text.mid(line->textStart)))
            mergeFormat(line->textStart + span.start, span.length, bold);
    }
    QTextCharFormat link;
    link.setFontUnderline(true);
    for (const LinkFinder::Link &found : LinkFinder::find(text))
        mergeFormat(found.start, found.length, link);
}

} // namespace ClientUi
