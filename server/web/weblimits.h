#pragma once

#include "common/net/protocol.h"

#include <QtGlobal>

// The bounds of the web face: what one browser, or someone pretending to be
// one, can make the server hold and for how long.
namespace WebLimits {

// A request's line and headers together. A browser's request for a page or
// the WebSocket holds well under 2 KB; beyond this it is refused (431).
constexpr qsizetype kMaxRequestHeadBytes = 8 * 1024;

// Time to send a whole request head after connecting; a connection that
// dawdles is answered 408 and closed, so a crowd of half-open requests cannot
// hold the port.
constexpr int kRequestTimeoutMs = 10'000;

// Time for a response to leave once written; a client that does not read it
// is cut.
constexpr int kResponseTimeoutMs = 30'000;

// Open HTTP connections (requests not yet answered or still being sent).
// A browser opens about six at once to load a page; a lab behind one shared
// address loads it from many machines at the same time. Beyond these a new
// connection is answered 503 and closed at once.
constexpr int kMaxHttpConnectionsPerAddress = 24;
constexpr int kMaxHttpConnections = 256;

// The WebSocket's opening handshake, once the request has been taken.
constexpr int kHandshakeTimeoutMs = 10'000;

// The largest text frame or message a browser may send: the longest
// message of the chat in UTF-8, where a character of the code page takes at
// most three bytes (the euro sign). A larger frame closes the WebSocket.
constexpr qint64 kMaxIncomingFrameBytes = 3 * Wire::MaxMessageLength;

// Whole messages a WebSocket may have waiting while its sender is held back
// for sending too fast. The flood guard cuts a sender held back too long;
// this bounds what he can pile up before that, since a WebSocket is read as
// its frames come, not left in the system as TCP data is.
constexpr int kMaxHeldMessages = 64;
constexpr qint64 kMaxHeldBytes = 4 * Wire::MaxMessageLength;

} // namespace WebLimits
