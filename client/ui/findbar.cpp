/*
 * Searches the text of a pane, marks the matches and steps through them. search() rebuilds the
 * match list and picks the current one, step() moves within that list, and both end by redrawing
 * the marks and the count. Typing searches at once, while changes to the pane's text go through a
 * short timer. Closing the bar empties the list and removes the marks, so the pane keeps none
 * while the bar is hidden.
 */
#include "client/ui/findbar.h"

#include "common/ui/colours.h"
#include "common/ui/taborder.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>

namespace ClientUi {

FindBar::FindBar(QPlainTextEdit &pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("findBar"));
    auto *label = new QLabel(QStringLiteral("Find:"), this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("txtFind"));
    m_field->setAccessibleName(QStringLiteral("Find In Chat"));
    m_field->setAccessibleDescription(
        QStringLiteral("Enter finds the next match, Shift+Enter the one before, Escape closes"));
    label->setBuddy(m_field);
    m_previous = new QPushButton(QStringLiteral("Previous"), this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setToolTip(QStringLiteral("Find The Match Above (Shift+F3)"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setToolTip(QStringLiteral("Find The Match Below (F3)"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("findMatches"));
    m_count->setAccessibleName(QStringLiteral("Matches"));
    m_count->setTextFormat(Qt::PlainText);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setToolTip(QStringLiteral("Close Find (Escape)"));
    for (QPushButton *button : {m_previous, m_next, m_close}) {
        button->setAutoDefault(false);
        // A mouse click on a button leaves the focus in the search field, so typing can go on; Tab
        // still reaches the buttons.
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_count);
    layout->addWidget(m_close);
    SetTabChain({m_field, m_previous, m_next, m_close});

    // Each change to the text starts the timer afresh, so a burst of chat lines leads to one
    // search after the last of them and not to one per line.
    m_recount.setSingleShot(true);
    m_recount.setInterval(kRecountDelayMs);
    connect(&m_recount, &QTimer::timeout, this, [this] { search(true); });
    connect(m_pane.document(), &QTextDocument::contentsChanged, this, [this] {
        if (isVisible() && !m_field->text().isEmpty())
            m_recount.start();
    });
    connect(m_field, &QLineEdit::textChanged, this, [this] { search(false); });
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QPushButton::clicked, this, &FindBar::findNext);
    // hideBar() itself does not emit closed. That signal is sent for the Close button and Escape,
    // so the owner can tell the user's closing from a hideBar() call of its own.
    connect(m_close, &QPushButton::clicked, this, [this] {
        hideBar();
        Q_EMIT closed();
    });
    m_field->installEventFilter(this);

    // F3 and Shift+F3 wherever the focus is in the window, once the bar is
    // open.
    auto *next = new QShortcut(QKeySequence::FindNext, parent ? parent->window() : this);
    auto *previous = new QShortcut(QKeySequence::FindPrevious, parent ? parent->window() : this);
    connect(next, &QShortcut::activated, this, [this] {
        if (isVisible())
            findNext();
    });
    connect(previous, &QShortcut::activated, this, [this] {
        if (isVisible())
            findPrevious();
    });
    hide();
    showCount();
}

void FindBar::showBar()
{
    // When the bar is already open, this just returns to the field with its text selected; the
    // current match stays where it is.
    if (!isVisible()) {
        show();
        Q_EMIT shownChanged(true);
        // The field keeps its text from the last use, and hideBar() emptied the matches, so they
        // have to be found again.
        search(false);
    }
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::hideBar()
{
    if (!isVisible())
        return;
    hide();
    // A recount still waiting would otherwise run after the bar is gone and put the marks back.
    m_recount.stop();
    m_matches.clear();
    m_current = -1;
    m_pane.setExtraSelections({});
    Q_EMIT shownChanged(false);
}

void FindBar::setMatchBackdrop(std::optional<Bgr> backdrop)
{
    m_backdrop = backdrop;
    // Redraws at once, so a changed colour shows on matches already found.
    mark();
}

void FindBar::findNext()
{
    step(1);
}

void FindBar::findPrevious()
{
    step(-1);
}

void FindBar::search(bool keepPlace)
{
    // Read before the list is cleared. The matches are text cursors, which move with the
    // document's edits, so this is where the old match stands now, even if lines above it were
    // added or removed.
    const int oldPosition = m_current >= 0 ? m_matches.at(m_current).selectionStart() : -1;
    m_matches.clear();
    m_current = -1;
    const QString text = m_field->text();
    if (!text.isEmpty()) {
        QTextDocument *document = m_pane.document();
        QTextCursor found = document->find(text, 0);
        // Runs to one match past the limit. The extra one is neither marked nor stepped to; it
        // just tells showCount() that there are more.
        while (!found.isNull() && m_matches.size() <= kMaxMarkedMatches) {
            m_matches.append(found);
            // The search resumes behind the selected match, so matches do not overlap: "aa" is
            // found twice in "aaaa", not three times.
            found = document->find(text, found);
        }
    }
    const int marked = int(std::min<qsizetype>(m_matches.size(), kMaxMarkedMatches));
    if (marked > 0) {
        // The newest match, or the one nearest where the last one was.
        m_current = marked - 1;
        if (keepPlace && oldPosition >= 0) {
            for (int i = 0; i < marked; ++i) {
                // Takes the first match at or after the old place. With matches at 10, 40 and 90,
                // an old place of 50 gives the one at 90; an old place of 95 leaves the last one
                // chosen above.
                if (m_matches.at(i).selectionStart() >= oldPosition) {
                    m_current = i;
                    break;
                }
            }
        }
    }
    mark();
    // A recount must not pull the pane's cursor or scroll position away while the user reads, so
    // the view moves just for a fresh search.
    if (!keepPlace)
        showCurrent();
    showCount();
}

void FindBar::step(int direction)
{
    const int marked = int(std::min<qsizetype>(m_matches.size(), kMaxMarkedMatches));
    if (marked == 0)
        return;
    // Adding marked keeps the sum from going negative, which % would carry over. With 5 matches,
    // back from 0 is (0 - 1 + 5) % 5 = 4, and on from 4 is (4 + 1 + 5) % 5 = 0.
    m_current = (m_current + direction + marked) % marked;
    mark();
    showCurrent();
    showCount();
}

void FindBar::showCurrent()
{
    if (m_current < 0)
        return;
    // The match's cursor carries its selection, so this selects the found text as well as moving
    // there.
    m_pane.setTextCursor(m_matches.at(m_current));
    m_pane.ensureCursorVisible();
}

void FindBar::mark()
{
    QTextCharFormat format;
    // Without a backdrop colour the matches stand out by underline and weight instead.
    if (m_backdrop) {
        format.setBackground(Colours::toQColor(*m_backdrop));
    } else {
        format.setFontUnderline(true);
        format.setFontWeight(QFont::Bold);
    }
    QList<QTextEdit::ExtraSelection> marks;
    const int marked = int(std::min<qsizetype>(m_matches.size(), kMaxMarkedMatches));
    for (int i = 0; i < marked; ++i) {
        // The current match is the pane's own selection.
        if (i != m_current)
            marks.append({m_matches.at(i), format});
    }
    // Replaces the pane's whole list of extra selections, so old marks vanish, and marks set by
    // other code would too.
    m_pane.setExtraSelections(marks);
}

void FindBar::showCount()
{
    const int marked = int(std::min<qsizetype>(m_matches.size(), kMaxMarkedMatches));
    QString text;
    if (m_field->text().isEmpty())
        text.clear();
    else if (marked == 0)
        text = QStringLiteral("No Matches");
    else if (m_matches.size() > kMaxMarkedMatches)
        text = QStringLiteral("%1 of %2+").arg(m_current + 1).arg(kMaxMarkedMatches);
    else
        text = QStringLiteral("%1 of %2").arg(m_current + 1).arg(marked);
    m_count->setText(text);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            hideBar();
            Q_EMIT closed();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            step(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
            // The key ends here, so Enter does not go on to press a default button of the window
            // around the bar.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ClientUi
