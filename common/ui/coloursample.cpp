/*
 * Draws a sample through the label's own palette and turns mouse and Space input into clicked().
 * The Shows value fixed at construction decides which palette role setColour() writes: the window
 * fill or the text. A text sample gets a fill only through setPlate(), which uses the window role
 * and so leaves the text colour alone.
 */
#include "common/ui/coloursample.h"

#include "common/ui/colours.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

ColourSample::ColourSample(const QString &caption, Shows shows, QWidget *parent)
    : QLabel(caption, parent)
    , m_shows(shows)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab only: a click chooses the sample at once.
    setFocusPolicy(Qt::TabFocus);
    if (shows == Shows::Background)
        setAutoFillBackground(true);
}

void ColourSample::setColour(Bgr colour)
{
    m_colour = colour;
    QPalette p = palette();
    p.setColor(m_shows == Shows::Background ? QPalette::Window : QPalette::WindowText, Colours::toQColor(colour));
    setPalette(p);
}

void ColourSample::setPlate(std::optional<Bgr> plate)
{
    // Without a plate a text sample stops filling, and the old plate colour left in the palette no
    // longer shows.
    setAutoFillBackground(m_shows == Shows::Background || plate.has_value());
    if (plate) {
        QPalette p = palette();
        p.setColor(QPalette::Window, Colours::toQColor(*plate));
        setPalette(p);
    }
}

QSize ColourSample::sizeHint() const
{
    // QLabel measures only its caption and would ignore the samples laid out on top of it.
    return layout() ? layout()->totalSizeHint() : QLabel::sizeHint();
}

QSize ColourSample::minimumSizeHint() const
{
    return layout() ? layout()->totalMinimumSize() : QLabel::minimumSizeHint();
}

void ColourSample::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is down clears the flag, so the left release that
    // follows is no click.
    m_pressed = event->button() == Qt::LeftButton;
    // Samples can lie on one another; an event taken here does not travel on to the one beneath.
    event->accept();
}

void ColourSample::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release on the sample, as with a button.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void ColourSample::keyPressEvent(QKeyEvent *event)
{
    // Holding Space down sends repeated presses; only the first one counts.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ColourSample::paintEvent(QPaintEvent *event)
{
    // The label paints first, as the frame would otherwise lie under the caption and its fill.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The caption's own colours are the user's; the style's focus frame is
    // drawn round them.
    QPainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect();
    focus.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}
