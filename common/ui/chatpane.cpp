#include "common/ui/chatpane.h"

#include "common/ui/colours.h"

#include <QScrollBar>
#include <QTextBlock>

namespace {

// A reader this close to the last line still counts as reading the end.
constexpr int kFollowSlackLines = 2;

bool isAtEnd(int value, int maximum)
{
    return value >= maximum - kFollowSlackLines;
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

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    insertRun(cursor, text);
    cursor.endEditBlock();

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
            cursor.insertText(text.mid(start, i - start), m_runFormat);
        cursor.insertBlock(QTextBlockFormat(), m_runFormat);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        cursor.insertText(text.mid(start), m_runFormat);
}

void ChatPane::clear()
{
    QPlainTextEdit::clear();
    Q_EMIT contentChanged();
}

QString ChatPane::plainText() const
{
    // The raw text keeps every character as received (the plain-text view
    // would turn a no-break space into a blank); blocks end with CR LF.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, Pane::LineEnd);
    return text;
}

QString ChatPane::selectedText() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, Pane::LineEnd);
    return text;
}

void ChatPane::setBackgroundColour(Bgr colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, Colours::toQColor(colour));
    setPalette(p);
}
