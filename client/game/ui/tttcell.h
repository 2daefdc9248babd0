#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace ClientUi {

// One of the nine cells over the game board: transparent, showing the X or O
// picture when it holds a mark, and reporting clicks. Enter, Return or Space
// on the focused cell is a click; the focused cell wears a frame.
class TttCell : public QWidget
{
    Q_OBJECT

public:
    TttCell(int place, QWidget *parent = nullptr);

    int place() const { return m_place; }
    // "" (empty), "x" or "o".
    QString mark() const { return m_mark; }
    void setMark(const QString &mark);
    // What a click does: the game decides whether it is a move.
    void click();

Q_SIGNALS:
    void clicked(int place);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_place;
    QString m_mark;
    QPixmap m_picture;
    bool m_pressed = false;
};

} // namespace ClientUi
