/*
 * Keeps an arrival time as user data on the text blocks of a chat pane, and paints those times in
 * a strip beside the viewport. Each change of the pane's content stamps the new lines at its end;
 * painting and the log text then read the stamps back from the blocks. The strip follows the
 * viewport's geometry through an event filter and repaints on scrolling.
 */
#include "client/ui/panestamps.h"

#include "common/core/panesink.h"
#include "common/ui/chatpane.h"
#include "common/ui/colours.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockUserData>

namespace ClientUi {

namespace {

// The time as a count, not a QDateTime: one of these stays with every line.
class Stamp : public QTextBlockUserData
{
public:
    explicit Stamp(qint64 msecsSinceEpoch)
        : msecsSinceEpoch(msecsSinceEpoch)
    {
    }
    qint64 msecsSinceEpoch;
};

} // namespace

PaneStamps::PaneStamps(ChatPane &pane)
    : QWidget(&pane)
    , m_pane(pane)
    , m_viewport(pane.viewport())
{
    setObjectName(QStringLiteral("paneStamps"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // After the append, outside the document's own edit.
    connect(&pane, &ChatPane::contentChanged, this, &PaneStamps::stampNewLines);
    connect(pane.verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    pane.viewport()->installEventFilter(this);
    // Text already in the pane gets the present time.
    stampNewLines();
    hide();
}

void PaneStamps::setColours(Bgr background, Bgr text)
{
    m_background = background;
    m_text = text;
    update();
}

void PaneStamps::setShown(bool shown)
{
    m_shown = shown;
    // A time 30 pixels wide gives a margin of 30 + 2 * 4 = 38. The width must be set before
    // follow(), which places the strip by it.
    m_width = shown ? fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 2 * kPaddingPx : 0;
    m_pane.setViewportMargins(m_width, 0, 0, 0);
    setVisible(shown);
    follow();
}

QDateTime PaneStamps::stampOf(const QTextBlock &block)
{
    // The cast is unchecked: user data on the pane's blocks must be a Stamp and nothing else.
    const auto *stamp = static_cast<const Stamp *>(block.userData());
    return stamp ? QDateTime::fromMSecsSinceEpoch(stamp->msecsSinceEpoch) : QDateTime();
}

void PaneStamps::setStamp(const QTextBlock &block, const QDateTime &when)
{
    QTextBlock writable = block;
    // The block owns its user data and deletes the former stamp when a new one is set.
    writable.setUserData(new Stamp(when.toMSecsSinceEpoch()));
}

void PaneStamps::stampNewLines()
{
    // New text lands in the last lines; a line is stamped when its first
    // text arrives.
    const QDateTime now = QDateTime::currentDateTime();
    // Walks back from the end to the first stamped line, so older lines keep their times. An empty
    // block has length 1, its separator alone; it is passed over without a stamp and gets one once
    // it has text.
    for (QTextBlock block = m_pane.document()->lastBlock(); block.isValid(); block = block.previous()) {
        if (block.userData())
            break;
        if (block.length() > 1)
            setStamp(block, now);
    }
    update();
}

QString PaneStamps::stamped(const QString &text) const
{
    const QStringList lines = text.split(Pane::LineEnd);
    const QDateTime now = QDateTime::currentDateTime();
    QStringList result;
    result.reserve(lines.size());
    QTextBlock block = m_pane.document()->lastBlock();
    // Lines and blocks are paired from the end backwards. "a", "b" and a closing line end split
    // into "a", "b" and an empty line, which goes with the pane's empty last block. Empty lines
    // get no time but still use up their block, or the pairing would slip.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        QDateTime when = stampOf(block);
        if (!when.isValid())
            when = now;
        result.prepend(line->isEmpty() ? *line : when.toString(kLogFormat) + *line);
        block = block.previous();
    }
    return result.join(Pane::LineEnd);
}

void PaneStamps::follow()
{
    const QRect viewport = m_pane.viewport()->geometry();
    // The viewport's geometry is in the pane's coordinates, as is this child's, so the strip fills
    // exactly the margin left of it.
    setGeometry(viewport.left() - m_width, viewport.top(), m_width, viewport.height());
    update();
}

bool PaneStamps::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport moves over when the margin opens or closes.
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        follow();
    return QWidget::eventFilter(watched, event);
}

void PaneStamps::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), Colours::toQColor(m_background));
    painter.setPen(Colours::toQColor(m_text));
    // From the line at the top of the text down, while lines are in view.
    QTextCursor cursor = m_pane.cursorForPosition(QPoint(0, 0));
    for (QTextBlock block = cursor.block(); block.isValid(); block = block.next()) {
        // The strip shares the viewport's top and height, so a line's y holds in both. A wrapped
        // line has its time at its first row.
        const QRect line = m_pane.cursorRect(QTextCursor(block));
        if (line.top() > height())
            break;
        const QDateTime when = stampOf(block);
        if (!when.isValid())
            continue;
        painter.drawText(QRect(0, line.top(), width() - kPaddingPx, line.height()), Qt::AlignRight | Qt::AlignVCenter,
                         when.toString(kMarginFormat));
    }
}

} // namespace ClientUi
