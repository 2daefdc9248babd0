#pragma once

#include <QString>

// The names the server lets a user take. A name is how everybody tells who
// wrote a line, so none may pass for someone else: not the server's own
// ("Server" is the name of its operator's lines), not the one an unnamed
// connection is listed under ("Connecting", as its first 8 characters too,
// since that is what a request for it would keep), and none that shows
// differently from what it holds: a control character or line break, a
// blank (", " would add names to the user list, "bob> hi" would begin a
// line as bob), or a character that shows as nothing (a soft hyphen makes
// "alice" + U+00AD look like "alice").
//
// The real client never asks for such a name: it removes blanks and refuses
// "server" itself. A name that is not free in any case is the slot table's
// to refuse (NameIsFree).
namespace NameRules {

bool passesForSomeoneElse(const QString &name);

} // namespace NameRules
