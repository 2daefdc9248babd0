#pragma once

#include "common/core/panesink.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>

// The read-only chat pane of both main windows.
//
// Text enters only through the PaneSink calls: each append lands at the end in
// the current run style, whatever the user has selected meanwhile. A
// QPlainTextEdit keeps appends cheap however long the session grows, and still
// draws every run in its own colour and weight.
class ChatPane : public QPlainTextEdit, public PaneSink
{
    Q_OBJECT

public:
    explicit ChatPane(QWidget *parent = nullptr);

    void setRunColour(Bgr colour) override;
    void setRunBold(bool bold) override;
    void append(const QString &text) override;
    void clear() override;
    QString plainText() const override;
    QString selectedText() const override;

    void setBackgroundColour(Bgr colour);

Q_SIGNALS:
    // Any append or clear; the client flashes its window on it.
    void contentChanged();

private:
    void insertRun(QTextCursor &cursor, const QString &text);

    QTextCharFormat m_runFormat;
    // The scroll range before its latest change: where the end was.
    int m_lastMaximum = 0;
};
