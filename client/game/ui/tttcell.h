#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace ClientUi {

// One of the nine cells over the game board: transparent, showing the X or O
// picture when it holds a mark, and reporting clicks.
class TttCell : public QWidget
{
    Q_OBJECT

public:
    TttCell(int place, QWidget *parent = nullptr);

    int place() const { return m_place; }
    // "" (empty), "x" or "o".
    QString mark() const { return m_mark; }
    void setMark(const QString &mark);

Q_SIGNALS:
    void clicked(int place);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_place;
    QString m_mark;
    QPixmap m_picture;
    bool m_pressed = false;
};

} // namespace ClientUi
