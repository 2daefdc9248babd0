#include "common/ui/chatpane.h"

#include "common/ui/colours.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// A reader this close to the last line still counts as reading the end.
constexpr int kFollowSlackLines = 2;

bool isAtEnd(int value, int maximum)
{
    return value >= maximum - kFollowSlackLines;
}

// A full pane sheds an eighth of its limit at once, so lines leave (and reach
// the log) in batches rather than one with every new line.
constexpr qsizetype kTrimDivisor = 8;

// A line's cost against the limit: its characters, its line end, and the
// charge for being a line at all.
qsizetype chargeOf(const QTextBlock &block)
{
    return block.length() + ChatPane::kLineCharge;
}

// Text of the document as the pane hands it out: CR LF line ends, and none
// of the places to break the pane added.
QString handedOut(QString raw)
{
    raw.remove(ChatPane::kBreakHint);
    raw.replace(QChar::ParagraphSeparator, Pane::LineEnd);
    return raw;
}

// Whether a break may go before text.at(i) without tearing a character
// apart: not inside a surrogate pair, not before a combining mark, not after
// a zero-width joiner.
bool canBreakBefore(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isLowSurrogate() || c.isMark())
        return false;
    return i == 0 || text.at(i - 1) != QChar(0x200D);
}

} // namespace

ChatPane::ChatPane(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_runFormat.setForeground(Qt::black);
    m_runFormat.setFontWeight(QFont::Normal);

    // The pane learns how many lines a long line wraps into only when it lays
    // that line out, often after the append: when it is drawn, or when the
    // scroll bar that the line brought up narrows the text. A reader who was
    // at the end when the range grows is taken along to the new end.
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        const bool wasAtEnd = isAtEnd(bar->value(), m_lastMaximum);
        m_lastMaximum = maximum;
        if (wasAtEnd)
            bar->setValue(maximum);
    });
}

void ChatPane::setRunColour(Bgr colour)
{
    m_runFormat.setForeground(Colours::toQColor(colour));
}

void ChatPane::setRunBold(bool bold)
{
    m_runFormat.setFontWeight(bold ? QFont::Bold : QFont::Normal);
}

void ChatPane::append(const QString &text)
{
    if (text.isEmpty())
        return;
    QScrollBar *bar = verticalScrollBar();
    // Follow new text only when the user is reading the end: someone scrolled
    // back to read older lines keeps his place.
    const bool following = isAtEnd(bar->value(), bar->maximum());

    const int unfinishedFrom = document()->lastBlock().blockNumber();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    insertRun(cursor, text);
    cursor.endEditBlock();
    if (document()->lastBlock().blockNumber() != unfinishedFrom)
        Q_EMIT linesCompleted(linesFrom(document()->findBlockByNumber(unfinishedFrom)));
    if (heldCharacters() > m_characterLimit)
        dropOldestLines();

    // Text added to the last line may change no range; go to the end anyway.
    if (following)
        bar->setValue(bar->maximum());
    Q_EMIT contentChanged();
}

void ChatPane::insertRun(QTextCursor &cursor, const QString &text)
{
    // CR LF, LF and a lone CR all end a line in the pane.
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        if (i > start)
            insertText(cursor, text.mid(start, i - start));
        cursor.insertBlock(QTextBlockFormat(), m_runFormat);
        m_unbrokenRun = 0;
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        insertText(cursor, text.mid(start));
}

void ChatPane::insertText(QTextCursor &cursor, const QString &text)
{
    cursor.insertText(withBreakHints(text), m_runFormat);
}

QString ChatPane::withBreakHints(const QString &text)
{
    // A blank is always a place to break, and most text has one well within
    // reach: it needs no finer look. Other places to break only shorten a
    // stretch, so counting from blanks alone never misses a long one.
    qsizetype run = m_unbrokenRun;
    qsizetype longest = run;
    for (const QChar c : text) {
        run = c == u' ' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    if (longest <= kLongestUnbrokenRun) {
        m_unbrokenRun = run;
        return text;
    }

    // The places the text layout may break a line at, by the same rules.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype nextBreak = breaks.toNextBoundary();
    QString hinted;
    hinted.reserve(text.size() + text.size() / kLongestUnbrokenRun + 1);
    run = m_unbrokenRun;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == nextBreak) {
            run = 0;
            nextBreak = breaks.toNextBoundary();
        }
        if (run >= kLongestUnbrokenRun && canBreakBefore(text, i)) {
            hinted += kBreakHint;
            run = 0;
        }
        hinted += text.at(i);
        ++run;
    }
    m_unbrokenRun = run;
    return hinted;
}

void ChatPane::dropOldestLines()
{
    const qsizetype target = m_characterLimit - m_characterLimit / kTrimDivisor;
    qsizetype held = heldCharacters();
    // The last block is the line still being written (or the empty one after
    // the last line end): it never leaves, so no line is cut in the middle.
    const QTextBlock last = document()->lastBlock();
    QTextBlock firstKept = document()->firstBlock();
    int leavingScreenLines = 0;
    while (held > target && firstKept != last) {
        held -= chargeOf(firstKept);
        leavingScreenLines += std::max(1, firstKept.lineCount());
        firstKept = firstKept.next();
    }
    if (firstKept == document()->firstBlock())
        return;

    QTextCursor leaving(document());
    leaving.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    Q_EMIT linesLeaving(handedOut(leaving.selectedText()));

    // A reader who scrolled back keeps the lines he reads in view; one at the
    // end is taken to the new end by the caller.
    QScrollBar *bar = verticalScrollBar();
    const int readingAt = bar->value();
    leaving.removeSelectedText();
    bar->setValue(std::max(0, readingAt - leavingScreenLines));
}

void ChatPane::setCharacterLimit(qsizetype limit)
{
    m_characterLimit = limit;
    if (heldCharacters() > m_characterLimit)
        dropOldestLines();
}

qsizetype ChatPane::heldCharacters() const
{
    const QTextDocument *doc = document();
    return doc->characterCount() + doc->blockCount() * kLineCharge;
}

void ChatPane::clear()
{
    QPlainTextEdit::clear();
    m_unbrokenRun = 0;
    Q_EMIT contentChanged();
}

QString ChatPane::plainText() const
{
    // The raw text keeps every character as received (the plain-text view
    // would turn a no-break space into a blank); blocks end with CR LF.
    return handedOut(document()->toRawText());
}

QString ChatPane::selectedText() const
{
    return handedOut(textCursor().selectedText());
}

QString ChatPane::unfinishedLine() const
{
    return handedOut(document()->lastBlock().text());
}

QString ChatPane::linesFrom(QTextBlock block) const
{
    // Block by block: a cursor's selection of a long line costs many times
    // more than the line's own text.
    QString lines;
    const QTextBlock last = document()->lastBlock();
    for (; block.isValid() && block != last; block = block.next())
        lines += block.text() + QChar::ParagraphSeparator;
    return handedOut(lines);
}

QMimeData *ChatPane::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedText());
    return data;
}

bool ChatPane::isFollowingEnd() const
{
    const QScrollBar *bar = verticalScrollBar();
    return isAtEnd(bar->value(), bar->maximum());
}

void ChatPane::setBackgroundColour(Bgr colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, Colours::toQColor(colour));
    setPalette(p);
}
