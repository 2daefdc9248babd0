#pragma once

#include "common/core/bgr.h"

#include <QLabel>

#include <optional>

// One clickable sample of the colour dialog: a caption drawn in a text
// colour over whatever lies under it, or an area filled with a background
// colour that other samples sit on. It is a Tab stop as a button is, and
// Space chooses it as a click does.
class ColourSample : public QLabel
{
    Q_OBJECT

public:
    enum class Shows { TextColour, Background };

    ColourSample(const QString &caption, Shows shows, QWidget *parent = nullptr);

    Bgr colour() const { return m_colour; }
    void setColour(Bgr colour);

    // A caption drawn on a plate of its own, or (nothing) on what lies under it.
    void setPlate(std::optional<Bgr> plate);

    // An area sample with samples on it is as large as their layout asks.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Shows m_shows;
    Bgr m_colour = 0;
    bool m_pressed = false;
};
