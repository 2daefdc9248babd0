/*
 * Finds the places where a chat text names the user, and splits pane lines into speaker and text.
 * A pane line goes through chatLine() first, and only the part after the speaker reaches find().
 * That search collects whole-word hits for the own name and each listed word, then sorts them and
 * drops overlaps. The name and words come from the setters, and an empty own name matches nothing.
 */
#include "client/core/mentionmatcher.h"

#include <algorithm>

namespace {

// Letters and digits join a word; anything else (spaces, punctuation, the
// start and end of the text) ends it.
bool joins(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isWordCharacter(const QString &text, qsizetype at)
{
    return at >= 0 && at < text.size() && joins(text.at(at));
}

} // namespace

QStringList MentionMatcher::wordsFromList(const QString &list)
{
    QStringList words;
    for (const QString &part : list.split(u',')) {
        const QString word = part.trimmed();
        if (word.isEmpty() || word.size() > kMaxWordLength)
            continue;
        // Only kept words count towards the limit, so empty or overlong parts use up no place.
        if (words.size() >= kMaxWords)
            break;
        words.append(word);
    }
    return words;
}

std::optional<MentionMatcher::ChatLine> MentionMatcher::chatLine(const QString &line)
{
    if (!line.startsWith(u'<'))
        return std::nullopt;
    // The first "> " ends the name: "<bob> a> b" gives speaker "bob" and text from index 6.
    const qsizetype close = line.indexOf(QStringLiteral("> "), 1);
    if (close < 0)
        return std::nullopt;
    return ChatLine{line.mid(1, close - 1), close + 2};
}

QList<MentionMatcher::Span> MentionMatcher::find(const QString &text) const
{
    QList<Span> spans;
    const auto look = [&](const QString &word) {
        if (word.isEmpty())
            return;
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
            const qsizetype end = at + word.size();
            // A word that itself begins or ends with punctuation ("[ann]")
            // needs no gap there.
            const bool startsClear = !joins(word.front()) || !isWordCharacter(text, at - 1);
            const bool endsClear = !joins(word.back()) || !isWordCharacter(text, end);
            if (startsClear && endsClear)
                spans.append(Span{at, word.size()});
        }
    };
    look(m_ownName);
    for (const QString &word : m_words)
        look(word);

    // At the same start the longer span sorts first, so with "ann" and "ann lee" as words, "ann
    // lee" gives one span of length 7.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    QList<Span> apart;
    for (const Span &span : spans) {
        // Comparing with the last kept span is enough, because starts only rise and kept spans
        // never overlap.
        if (!apart.isEmpty() && span.start < apart.back().start + apart.back().length)
            continue;
        apart.append(span);
    }
    return apart;
}

bool MentionMatcher::mentionsInLine(const QString &line) const
{
    const std::optional<ChatLine> chat = chatLine(line);
    if (!chat || chat->speaker.compare(m_ownName, Qt::CaseInsensitive) == 0)
        return false;
    return mentions(line.mid(chat->textStart));
}
