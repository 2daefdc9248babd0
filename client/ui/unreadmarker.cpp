#include "client/ui/unreadmarker.h"

#include "common/ui/chatpane.h"
#include "common/ui/colours.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

namespace ClientUi {

UnreadMarker::UnreadMarker(ChatPane &pane, QWidget &buttonParent, std::function<bool()> userIsLooking, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
    , m_viewport(pane.viewport())
    , m_userIsLooking(std::move(userIsLooking))
{
    m_jump = new QPushButton(QStringLiteral("Jump To &Newest"), &buttonParent);
    m_jump->setObjectName(QStringLiteral("btnJumpNewest"));
    m_jump->setAccessibleName(QStringLiteral("Jump To Newest"));
    m_jump->setToolTip(QStringLiteral("Scroll The Chat To Its Newest Line"));
    m_jump->setFocusPolicy(Qt::TabFocus);
    m_jump->setAutoDefault(false);
    m_jump->hide();
    connect(m_jump, &QPushButton::clicked, this, &UnreadMarker::jumpToNewest);

    m_blockCount = pane.document()->blockCount();
    connect(pane.document(), &QTextDocument::blockCountChanged, this, &UnreadMarker::blockCountChanged);
    // The document's signals come from inside its edit, where it must not
    // gain or lose a cursor: the marker's cursor follows once the pane's
    // append is over. Counted from the end, the marked line stays the same
    // line whatever leaves the top of the pane meanwhile.
    connect(&m_lines, &UnreadLines::markerPlaced, this, [this] { m_markerFromEnd = m_blockCount - 1 - m_nextLine; });
    connect(&m_lines, &UnreadLines::markerRemoved, this, [this] { m_markerFromEnd = kRemoveMarker; });
    connect(&pane, &ChatPane::contentChanged, this, &UnreadMarker::settleMarker);
    connect(&m_lines, &UnreadLines::countChanged, this, &UnreadMarker::showButton);
    QScrollBar *bar = pane.verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &UnreadMarker::lookAgain);
    connect(bar, &QScrollBar::rangeChanged, this, &UnreadMarker::lookAgain);
    pane.viewport()->installEventFilter(this);
}

UnreadMarker::~UnreadMarker()
{
    delete m_jump;
}

void UnreadMarker::setMarkerColour(Bgr colour)
{
    m_colour = colour;
    m_pane.viewport()->update();
}

void UnreadMarker::lookAgain()
{
    m_lines.setReading(m_userIsLooking(), m_pane.isFollowingEnd());
    showButton();
}

void UnreadMarker::blockCountChanged(int count)
{
    const int before = std::exchange(m_blockCount, count);
    if (count == 1 && m_pane.document()->isEmpty()) {
        // Cleared: nothing is left to read.
        m_lines.reset();
        return;
    }
    if (count <= before)
        return; // lines left the top of a full pane
    lookAgain();
    // The lines just ended are those from the last one that was open.
    for (int line = before - 1; line < count - 1; ++line) {
        m_nextLine = std::max(0, line);
        m_lines.lineAdded();
    }
}

void UnreadMarker::settleMarker()
{
    if (!m_markerFromEnd)
        return;
    const int fromEnd = *std::exchange(m_markerFromEnd, std::nullopt);
    if (fromEnd == kRemoveMarker) {
        m_hasMarker = false;
        m_marker = QTextCursor();
    } else {
        QTextBlock block = m_pane.document()->lastBlock();
        for (int i = 0; i < fromEnd && block.previous().isValid(); ++i)
            block = block.previous();
        m_marker = QTextCursor(block);
        m_hasMarker = true;
    }
    m_pane.viewport()->update();
}

void UnreadMarker::lineSent()
{
    m_lines.reset();
    settleMarker();
    jumpToNewest();
}

void UnreadMarker::jumpToNewest()
{
    QScrollBar *bar = m_pane.verticalScrollBar();
    bar->setValue(bar->maximum());
}

void UnreadMarker::placeButton()
{
    const QRect pane = m_pane.geometry();
    const QSize size = m_jump->sizeHint();
    const int bar = m_pane.verticalScrollBar()->isVisible() ? m_pane.verticalScrollBar()->width() : 0;
    m_jump->setGeometry(pane.right() - bar - kButtonMarginPx - size.width(),
                        pane.bottom() - kButtonMarginPx - size.height(), size.width(), size.height());
}

void UnreadMarker::showButton()
{
    const int count = m_lines.count();
    m_jump->setText(count > 0 ? QStringLiteral("Jump To &Newest (%1)").arg(count) : QStringLiteral("Jump To &Newest"));
    // Its name stays; what a screen reader adds says how much is below.
    m_jump->setAccessibleDescription(count == 1  ? QStringLiteral("1 New Line Below")
                                     : count > 1 ? QStringLiteral("%1 New Lines Below").arg(count)
                                                 : QString());
    const bool shown = !m_pane.isFollowingEnd();
    if (shown != m_jump->isVisible()) {
        m_jump->setVisible(shown);
        if (shown)
            m_jump->raise();
    }
    placeButton();
}

int UnreadMarker::markerLine() const
{
    return m_hasMarker ? m_marker.blockNumber() : -1;
}

bool UnreadMarker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport || event->type() != QEvent::Paint || !m_hasMarker || m_painting)
        return false;
    // The pane paints its text first; the marker goes over it, inside the
    // same paint.
    m_painting = true;
    QCoreApplication::sendEvent(watched, event);
    m_painting = false;
    paintMarker();
    return true;
}

void UnreadMarker::paintMarker()
{
    const QTextBlock block = m_marker.block();
    // The first line has nothing above it to set it apart from.
    if (!block.isValid() || block == m_pane.document()->firstBlock())
        return;
    const int top = m_pane.cursorRect(QTextCursor(block)).top();
    QWidget *viewport = m_pane.viewport();
    if (top < 0 || top > viewport->height())
        return;
    QPainter painter(viewport);
    painter.fillRect(QRect(0, top - kMarkerThicknessPx / 2, viewport->width(), kMarkerThicknessPx),
                     Colours::toQColor(m_colour));
}

} // namespace ClientUi
