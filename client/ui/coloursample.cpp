#include "coloursample.h"

#include "ui/colours.h"

#include <QMouseEvent>

ColourSample::ColourSample(const QString &caption, Shows shows, QWidget *parent)
    : QLabel(caption, parent)
    , m_shows(shows)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // A caption is transparent: the background sample shows through it.
    setAutoFillBackground(shows == Shows::Background);
}

void ColourSample::setColour(Bgr colour)
{
    m_colour = colour;
    QPalette p = palette();
    p.setColor(m_shows == Shows::Background ? QPalette::Window : QPalette::WindowText, Colours::toQColor(colour));
    setPalette(p);
}

void ColourSample::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so a caption's click never reaches the area under it.
    event->accept();
}

void ColourSample::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
