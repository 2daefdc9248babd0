#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Whether a line of chat speaks of the user: his name, or one of the words he
// asked to be told of, as a whole word in any letter case. "ann" is found in
// "hi ann!" and "ANN: look", not in "annual" or "joann".
class MentionMatcher
{
public:
    // Beyond these, words the user typed into the options are not looked for:
    // every line of chat is searched for every word.
    static constexpr qsizetype kMaxWords = 32;
    static constexpr qsizetype kMaxWordLength = 64;

    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Span &) const = default;
    };

    // A chat line as the pane shows it: "<" + speaker + "> " + text.
    struct ChatLine
    {
        QString speaker;
        qsizetype textStart = 0;
    };

    // The words of the options' list: separated by commas, each trimmed;
    // empty ones and those past the bounds are dropped.
    static QStringList wordsFromList(const QString &list);

    // The speaker and where the text begins, for a line that begins
    // "<name> "; nothing for any other line.
    static std::optional<ChatLine> chatLine(const QString &line);

    void setOwnName(const QString &name) { m_ownName = name; }
    void setWords(const QStringList &words) { m_words = words; }
    QString ownName() const { return m_ownName; }

    // Every place in `text` that names the user or one of his words, in the
    // order they stand, none overlapping.
    QList<Span> find(const QString &text) const;
    bool mentions(const QString &text) const { return !find(text).isEmpty(); }

    // A line of the pane that someone else wrote and that mentions the user:
    // "<bob> ann, look", not "<ann> look, bob" nor a "***" line.
    bool mentionsInLine(const QString &line) const;

private:
    QString m_ownName;
    QStringList m_words;
};
