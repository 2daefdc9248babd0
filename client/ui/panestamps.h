#pragma once

#include "common/core/bgr.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

class ChatPane;
class QTextBlock;

namespace ClientUi {

// The time each line of the chat pane arrived: kept with every line as it
// comes, drawn in a margin left of the text when the user asks for it, and
// put in front of each line of a log when he asks for that too.
//
// The stamps stand beside the text, never in it: the pane's text, what a
// screen reader reads and, unless asked, the logs are as without them.
class PaneStamps : public QWidget
{
    Q_OBJECT

public:
    // "14:05" in the margin; "[2024-05-01 14:05:09] " in a log.
    static inline const QString kMarginFormat = QStringLiteral("HH:mm");
    static inline const QString kLogFormat = QStringLiteral("[yyyy-MM-dd HH:mm:ss] ");
    // Room left and right of the time in the margin.
    static constexpr int kPaddingPx = 4;

    explicit PaneStamps(ChatPane &pane);

    void setShown(bool shown);
    // The margin's colours: the pane's background, and the colour of the
    // program's own lines for the times.
    void setColours(Bgr background, Bgr text);
    bool isShownInMargin() const { return m_shown; }

    // When a line of the pane arrived, if it has text.
    static QDateTime stampOf(const QTextBlock &block);

    // `text`, which ends with the pane's last line (the lines just
    // completed, with the empty line after them, or the unfinished line),
    // with each line's stamp in front of it. A line whose text arrived in
    // this very append has none yet: it takes the present time.
    QString stamped(const QString &text) const;

    // Tests tell a line's time.
    static void setStamp(const QTextBlock &block, const QDateTime &when);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stampNewLines();
    void follow();

    ChatPane &m_pane;
    QWidget *m_viewport; // the pane's, compared with, never called through, in eventFilter
    bool m_shown = false;
    int m_width = 0; // of the margin
    Bgr m_background = 0;
    Bgr m_text = 0;
};

} // namespace ClientUi
