// The chat protocol as the web page speaks it: what it sends, what it reads.
//
// ---------------------------------------------------------------------------
// What the server serves the page with
// ---------------------------------------------------------------------------
// One port of its own, plain HTTP/1.1 on the LAN. GET and HEAD only; any
// other method is refused with 405, any other path with 404.
//
//   /                 index.html      text/html; charset=utf-8
//   /parlino.css      parlino.css     text/css; charset=utf-8
//   /<name>.mjs       each module     text/javascript; charset=utf-8
//   /icon.svg         the page icon   image/svg+xml
//   /bell.wav         the wake-up bell (parlinobells.wav)   audio/wav
//   /chat             the WebSocket (below)
//
// Every response carries
//   Content-Security-Policy: default-src 'none'; script-src 'self';
//     style-src 'self'; img-src 'self'; media-src 'self'; connect-src 'self';
//     base-uri 'none'; form-action 'none'; frame-ancestors 'none'
//   X-Content-Type-Options: nosniff
//   Referrer-Policy: no-referrer
//   Cache-Control: no-cache
// The page holds no inline script or style, evaluates no text as code and
// inserts nothing it receives as HTML, so it runs whole under that policy.
//
// ---------------------------------------------------------------------------
// The WebSocket
// ---------------------------------------------------------------------------
// ws://<the page's host and port>/chat. The server accepts the upgrade only
// when the Origin header is "http://" + the request's Host header (the page
// it served itself), and answers 403 otherwise, so no page of another site
// can speak for a visitor.
//
// Each text frame is exactly one message of the chat protocol, both ways: the
// frames give the framing the TCP wire lacks, so nothing is ever glued or
// cut. The page speaks Unicode (UTF-8 in the frames); the server converts
// each frame to and from Windows-1252 at its edge, so the messages below are
// byte for byte those of a wire client. The page never sends a character the
// code page lacks (see codepage.mjs); the server refuses such a frame all the
// same. Binary frames are not part of the protocol. The longest message,
// MaxTextLength characters behind its tag or command (at most 32 more), is
// at most 3 × 32799 bytes of UTF-8 (a character of the code page takes up to
// three), so the server takes text frames of that size.
//
// A WebSocket connection is one slot like any other: welcome, name, every
// rule of admission, names, floods and operators applies unchanged. When the
// server ends a slot ("¶Kick¶", "¶BanD¶", "¶SBan¶", "¶Extr¶") the page closes
// the socket itself, as a wire client closes its connection; a server that
// stops closes the socket without a message.
//
// Frames the page sends (exactly as a wire client writes them):
//   "/nick " + name            after the welcome, and to change name
//   "/msg " + to + " " + text  a private message
//   "/names"                   the list of users
//   "/op " + password          operator status
//   "/kick " + name, "/ban " + name
//   "ääWAK3ää" + name          a wake-up call for one user
//   any other text             one line of chat, as typed
// A name the page sends has no spaces, at most 8 characters, and is not
// "server" in any case. The page never sends "¥FileSendReq¥" nor a game
// invitation: file transfer and the game are not part of it.
//
// Frames the page reads: every server message of the protocol, one per frame,
// its six-character tag first ("¶Stat¶", "¶Text¶", "¶YTxt¶", "¶NMsg¶",
// "¶SMsg¶", "¶Op4U¶", "¶DeOp¶", "¶Kick¶", "¶BanD¶", "¶SBan¶", "¶Extr¶",
// "¶File¶", "¶NUFF¶") or the wake-up "ääWAK3ää" alone. The status lines it
// reads to keep its list of users are those of parseStatus() below.
//
// Lines of earlier chat, replayed to a user who has just taken a name, are
// ordinary "¶Text¶" messages whose payload begins with the marking
//   "[earlier " + HH:MM + "] " + "<" + name + "> " + text
// HH:MM being the server's local time (24-hour, two digits each) when the
// line was first said. The marking stands in front of the speaker's name,
// where nobody's chat can put text (the server writes "<" + name + "> "
// first), and no name of 8 characters can imitate it; "parlino" clients get
// the same bytes and show them as they are. Only this form counts as earlier.

export const StatTag = '¶Stat¶';
export const TextTag = '¶Text¶';
export const OwnTextTag = '¶YTxt¶';
export const PrivateMsgTag = '¶NMsg¶';
export const ServerMsgTag = '¶SMsg¶';
export const OpGrantedTag = '¶Op4U¶';
export const OpLostTag = '¶DeOp¶';
export const KickTag = '¶Kick¶';
export const BannedTag = '¶BanD¶';
export const AddressBannedTag = '¶SBan¶';
export const ServerFullTag = '¶Extr¶';
export const FileOfferTag = '¶File¶';
export const NoSuchFileUserTag = '¶NUFF¶';
export const WakeUp = 'ääWAK3ää';
export const TagLength = 6;

export const MaxNameLength = 8;
// The most text a user sends at once; the receivers hold no more as one message.
export const MaxTextLength = 32767;

// The name the server gives its own operator, and a slot that has no name yet.
export const ServerName = 'Server';
export const ConnectingName = 'Connecting';
// The name no user may take, in any case.
export const ReservedName = 'server';

export const WebSocketPath = '/chat';

// ---- messages the page sends

export const nickMessage = (name) => '/nick ' + name;
export const privateMessage = (to, text) => '/msg ' + to + ' ' + text;
export const namesRequest = () => '/names';
export const operatorRequest = (password) => '/op ' + password;
export const kickRequest = (name) => '/kick ' + name;
export const banRequest = (name) => '/ban ' + name;
export const wakeUpCall = (name) => WakeUp + name;

/**
 * A requested name made what the server is to get: every space removed, at
 * most 8 characters. `refused` says why none can be sent: "reserved" for
 * "server" in any case (tested before the cut), "empty" for nothing left.
 */
export function cleanName(requested) {
    const name = requested.replaceAll(' ', '');
    if (name.toLowerCase() === ReservedName)
        return { refused: 'reserved' };
    const kept = Array.from(name).slice(0, MaxNameLength).join('');
    return kept === '' ? { refused: 'empty' } : { name: kept };
}

// ---- messages the page reads

/**
 * One frame from the server. `kind` is one of: status, chat, own-chat,
 * private, op-granted, op-lost, kicked, banned, address-banned, server-full,
 * file-offer, no-such-file-user, wake-up, unknown. `text` is the payload.
 */
export function parseServerFrame(frame) {
    if (frame === WakeUp)
        return { kind: 'wake-up', text: '' };
    const tag = frame.slice(0, TagLength);
    const text = frame.slice(TagLength);
    const kind = TAG_KINDS.get(tag);
    return kind ? { kind, text } : { kind: 'unknown', text: frame };
}

const TAG_KINDS = new Map([
    [StatTag, 'status'],
    [TextTag, 'chat'],
    [OwnTextTag, 'own-chat'],
    [PrivateMsgTag, 'private'],
    [ServerMsgTag, 'private'],
    [OpGrantedTag, 'op-granted'],
    [OpLostTag, 'op-lost'],
    [KickTag, 'kicked'],
    [BannedTag, 'banned'],
    [AddressBannedTag, 'address-banned'],
    [ServerFullTag, 'server-full'],
    [FileOfferTag, 'file-offer'],
    [NoSuchFileUserTag, 'no-such-file-user'],
]);

const EARLIER_MARK = /^\[earlier (\d\d:\d\d)\] (?=<)/;

/**
 * A chat payload, "<" + name + "> " + text, perhaps marked as earlier.
 * `speaker` is null when the payload has no name in front (then `text` is
 * all of it); `earlier` is the marking's time or null.
 */
export function parseChat(payload) {
    let rest = payload;
    let earlier = null;
    const mark = EARLIER_MARK.exec(rest);
    if (mark) {
        earlier = mark[1];
        rest = rest.slice(mark[0].length);
    }
    // The name ends at the first "> ": the server wrote it, the text follows.
    const end = rest.startsWith('<') ? rest.indexOf('> ', 1) : -1;
    if (end < 0)
        return { earlier, speaker: null, text: rest };
    return { earlier, speaker: rest.slice(1, end), text: rest.slice(end + 2) };
}

const PRIVATE_FROM = /^Msg From (.*?) : /s;

/** A private message's payload, "Msg From " + name + " : " + text. */
export function parsePrivate(payload) {
    const from = PRIVATE_FROM.exec(payload);
    if (!from)
        return { from: null, text: payload };
    return { from: from[1], text: payload.slice(from[0].length) };
}

// The status lines that tell who is in the room, in the server's words.
const STATUS_EVENTS = [
    ['welcome', /^\*\*\* Welcome To Parlino Dedicated Server!$/],
    ['users', /^\*\*\* Current Users : (.*)$/s],
    ['joined', /^\*\*\* (.*) Has Joined Multi Server\.$/s],
    ['left', /^\*\*\* (.*) Has Left Multi Server\.$/s],
    ['renamed', /^\*\*\* (.*?) Changed Name To (.*)$/s],
    ['name-in-use', /^\*\*\* Nickname (.*) Is Already In Use\.$/s],
    ['not-named', /^\*\*\* Not Connected - Change Name$/],
    ['op-given', /^\*\*\* (.*) Has Been Given Operator Status\.$/s],
    ['op-lost', /^\*\*\* (.*) Has Lost Operator Status\.$/s],
    ['banned', /^\*\*\* (.*) Has Been Kicked\/Banned By (.*)$/s],
    ['kicked', /^\*\*\* (.*) Has Been Kicked By (.*)$/s],
    ['no-such-user', /^\*\*\* User (.*) Does Not Exist\.$/s],
];

/**
 * What a status line says about the room: { event, name, to, by, names }.
 * `event` is one of the names above, or "other" for every other line.
 */
export function parseStatus(line) {
    for (const [event, pattern] of STATUS_EVENTS) {
        const m = pattern.exec(line);
        if (!m)
            continue;
        switch (event) {
        case 'users':
            return { event, names: m[1] === '' ? [] : m[1].split(', ') };
        case 'renamed':
            return { event, name: m[1], to: m[2] };
        case 'kicked':
        case 'banned':
            return { event, name: m[1], by: m[2] };
        default:
            return { event, name: m[1] ?? null };
        }
    }
    return { event: 'other' };
}

/**
 * Names compare as the server compares them: without regard to case, by
 * the code page's letters (ä and Ä are one letter).
 */
export const nameKey = (name) => name.toLowerCase();

// A line break inside someone else's text: CR LF, CR, LF, VT or FF.
const LINE_BREAK = /\r\n|[\r\n\v\f]/g;
// Begins every line that continues someone else's message, so no line break
// inside it can begin a line that looks like the server's or another user's.
export const ContinuationMark = '  | ';

/** Someone else's text with each line break followed by the continuation mark. */
export const markContinuations = (text) => text.replace(LINE_BREAK, '\n' + ContinuationMark);
