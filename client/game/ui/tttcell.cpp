#include "client/game/ui/tttcell.h"

#include "client/game/core/tictactoerules.h"
#include "common/ui/icons.h"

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
}

void TttCell::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}

// A click is a press and a release on the same cell, as on a button.
void TttCell::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TttCell::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked(m_place);
}

} // namespace ClientUi
