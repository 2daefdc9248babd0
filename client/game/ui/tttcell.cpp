#include "client/game/ui/tttcell.h"

#include "client/game/core/tictactoerules.h"
#include "common/ui/icons.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ClientUi {

TttCell::TttCell(int place, QWidget *parent)
    : QWidget(parent)
    , m_place(place)
{
    setObjectName(QStringLiteral("Place%1").arg(place));
    setCursor(Qt::PointingHandCursor);
}

void TttCell::setMark(const QString &mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    m_picture = QPixmap();
    if (mark == TicTacToeRules::X)
        m_picture = Icons::render(Icons::ticTacToeXPath(), size(), devicePixelRatioF());
    else if (mark == TicTacToeRules::O)
        m_picture = Icons::render(Icons::ticTacToeOPath(), size(), devicePixelRatioF());
    update();
    // A screen reader on the board hears the new mark; the cell's name
    // carries it.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void TttCell::click()
{
    Q_EMIT clicked(m_place);
}

void TttCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
    if (hasFocus()) {
        // Drawn in the text colour, so the frame stands out against the white
        // board as plainly as the marks do.
        constexpr int kFrameWidth = 2;
        painter.setPen(QPen(palette().color(QPalette::WindowText), kFrameWidth, Qt::DotLine));
        painter.drawRect(rect().adjusted(kFrameWidth / 2, kFrameWidth / 2, -kFrameWidth / 2, -kFrameWidth / 2));
    }
}

// A click is a press and a release on the same cell, as on a button.
void TttCell::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TttCell::mouseReleaseEvent(QMouseEvent *event)
{
    const bool isClick = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (isClick)
        click();
}

void TttCell::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key is one move, not a stream of them.
        if (!event->isAutoRepeat())
            click();
        break;
    default: QWidget::keyPressEvent(event); // the arrow keys are the board's
    }
}

} // namespace ClientUi
