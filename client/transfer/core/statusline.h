#pragma once

#include "common/core/panesink.h"

// A transfer window's line in the chat pane: the status colour, the text and
// a line end. The transfer windows leave the pane's bold state as they find
// it; a window without a pane (tests) writes nothing.
inline void appendStatusLine(PaneSink *pane, Bgr colour, const QString &text)
{
    if (!pane)
        return;
    pane->setRunColour(colour);
    pane->append(text);
    pane->append(Pane::LineEnd);
}
