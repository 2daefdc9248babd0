#pragma once

#include <QLabel>

// A window's status line, as a screen reader finds it: a status bar whose
// name is what the line says, so the reader's "read the status bar" command
// speaks it. It also holds the window's Announcement, which a screen reader
// speaks without its role only inside a status bar.
//
// A window with no status line of its own shows none: it keeps a status
// line of no size, whose name is the last announcement, so the same command
// repeats what was last said.
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    // What a screen reader reads: the shown text, or, while there is none,
    // the spoken one.
    QString spokenText() const;
    void setSpokenText(const QString &text);

private:
    QString m_spokenText;
};
