#pragma once

#include <QString>

// How text that came from someone else is laid out in a chat pane, and so in
// the logs written from it and on a terminal.
//
// A pane line belongs to whoever begins it: "<alice> ", "*** ", "Msg From ".
// A line break inside a received message would let its sender begin a line
// of his own making: "<bob> op me please" under alice's name, or a "***"
// line the program never wrote. So every line break inside received text
// ends the pane line and the text goes on behind ContinuationMark, which no
// line of the program's own ever begins with: a multi-line message stays
// readable, and nobody can make a line look like someone else's.
namespace LineBreaks {

// Begins every line that continues a received message. Plain characters of
// the code page, so the logs hold it as it is shown.
inline const QString ContinuationMark = QStringLiteral("  | ");

// A character that some viewer of the pane, a log or a terminal takes as
// the start of a new line: CR, LF, vertical tab and form feed. CR LF
// together count as one break.
bool isLineBreak(QChar c);

// The text with each line break (CR LF, or any one of the characters
// above) made a pane line end followed by ContinuationMark. Text without a
// break comes back unchanged.
QString markContinuations(const QString &text);

} // namespace LineBreaks
