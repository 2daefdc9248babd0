#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

// A small modal window with a few fixed lines of text and one button that
// closes it: the shape of every message window of both programs.
class MessageWindow : public QDialog
{
    Q_OBJECT

public:
    struct Line
    {
        QString text;
        bool bold = false;
    };

    MessageWindow(const QString &caption, const QList<Line> &lines, const QString &buttonText,
                  QWidget *parent = nullptr);

    QList<QLabel *> lineLabels() const { return m_lines; }
    QPushButton *button() const { return m_button; }

private:
    QList<QLabel *> m_lines;
    QPushButton *m_button = nullptr;
};
