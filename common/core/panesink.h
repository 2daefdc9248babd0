#pragma once

#include "common/core/bgr.h"

#include <QString>

// What a line of the pane is to someone who listens to it rather than reads
// it: news of the session (joins, kicks, connection results, a wake-up), the
// chat of others, a private message, or the user's own words coming back.
enum class LineTopic { News, Chat, Private, Own };

// Where a program's chat text goes. The window's chat pane implements it, and
// tests record it; the protocol logic never touches a widget.
//
// It keeps the pane's run style: the colour and bold last set apply to every
// later append until they are changed, and every append lands at the very end,
// wherever the user has put the caret or a selection.
class PaneSink
{
public:
    virtual ~PaneSink() = default;

    virtual void setRunColour(Bgr colour) = 0;
    virtual void setRunBold(bool bold) = 0;
    virtual void append(const QString &text) = 0;
    virtual void clear() = 0;
    // The topic of the line being appended, until its CR LF; a line whose
    // writer names none is News. Panes that only show text ignore it.
    virtual void setLineTopic(LineTopic topic) { Q_UNUSED(topic) }

    // The whole content as plain text with CR LF line ends.
    virtual QString plainText() const = 0;
    // What the user has selected; dialogs offer it as a name.
    virtual QString selectedText() const = 0;
};

namespace Pane {

inline const QString LineEnd = QStringLiteral("\r\n");

// The usual line: colour and bold, the text, bold off, CR LF.
inline void appendLine(PaneSink &pane, Bgr colour, bool bold, const QString &text)
{
    pane.setRunColour(colour);
    pane.setRunBold(bold);
    pane.append(text);
    pane.setRunBold(false);
    pane.append(LineEnd);
}

} // namespace Pane
