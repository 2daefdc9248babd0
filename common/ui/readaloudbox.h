#pragma once

#include <QComboBox>

// The options dialogs' choice of how much a screen reader is told of new
// chat lines (Announcer::Level, the preferences' readAloud): every line but
// the user's own, all but the chat of others, or nothing.
class ReadAloudBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ReadAloudBox(QWidget *parent = nullptr);

    void setLevel(int level);
    int level() const;
};
