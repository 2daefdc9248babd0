#pragma once

#include <QString>

// Text the wire can carry. Every message travels in Windows-1252, which has
// a byte for 256 characters only; anything else would arrive as "?", and the
// others could not know what was meant. So no text leaves with such a
// character: the user is told which ones it holds, and can change it.
namespace SendableText {

// A note names at most this many characters, then says how many more there
// are: a paste of a thousand would make a note nobody reads.
inline constexpr qsizetype kMostNamed = 8;

// The line a refused chat line leaves in the pane; %1 is unsendable().
inline const QString NotSent = QStringLiteral("*** Not Sent: These Characters Cannot Be Sent: %1.");

// The characters of the text the wire cannot carry, each once, in the order
// they first appear, named for the user: the character and its code point,
// "👍 (U+1F44D), 中 (U+4E2D)", or the code point alone for a character that
// shows as nothing or would disturb the line (a control, a format mark, a
// combining mark on its own). At most kMostNamed, then "… (3 more)". Empty
// when the whole text can be sent.
QString unsendable(const QString &text);

} // namespace SendableText
