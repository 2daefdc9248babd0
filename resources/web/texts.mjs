// The page's own lines in the chat and beside the controls, defined once.
// Lines that match what the "parlino" program writes use its words.

export const ReceivedWakeUpCall = '*** Received Wake Up Call';
export const SentWakeUpCall = '*** Sent Wake Up Call';
export const GivenOperatorStatus = '*** You Have Been Given Operator Status';
export const LostOperatorStatus = '*** You Have Lost Operator Status';
export const Kicked = '*** You Have Been Kicked';
export const KickBanned = '*** You Have Been Kick/Banned.';
export const YouAreBanned = '*** You Are Banned.';
export const ServerIsFull = '*** Server Is Full';
export const Disconnected = '*** Disconnected.';
export const sessionClosedAt = (time) => `*** Session Closed At ${time}.`;
export const SubmittedOperatorPassword = '*** Submitted Operator Password';
export const attemptingToKick = (name) => `*** Attempting To Kick ${name}`;
export const attemptingToKickBan = (name) => `*** Attempting To Kick/Ban ${name}`;
export const msgTo = (name, text) => `Msg To ${name}: ${text}`;

// ---- notes beside the input: what was not sent, and why. The line stays.
export const NameServerNotAllowed = 'The name "Server" is not allowed.';
export const NameEmpty = 'Enter a name of 1 to 8 characters.';
export const userNotHere = (name) => `Not sent: there is no user ${name} here.`;
export const MsgUsage = 'Not sent: type /msg, a name, a space and the message.';
export const tooLongToSend = (max) => `Not sent: a message can hold at most ${max} characters.`;

// A character the chat cannot carry, named so that an invisible one is
// found as well: “✓” (U+2713).
const named = (c) => `“${c}” (U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')})`;
export const cannotCarry = (characters) =>
    `Not sent: the chat cannot carry ${characters.map(named).join(', ')}. Replace ${
        characters.length === 1 ? 'it' : 'them'} and send again.`;
export const PasswordCannotBeCarried =
    'Not sent: the password holds characters the chat cannot carry.';

export const FileOffered = '*** Someone Offered You A File: This Page Cannot Receive Files. Use The Parlino Program.';
export const GameNotHere = 'The game is not part of this page: use the Parlino program.';

// The connection, as the bar at the top says it.
export const StateConnecting = 'Connecting…';
export const StateNaming = 'Taking your name…';
export const stateJoined = (name) => `Connected as ${name}.`;
export const StateNameRefused = 'The server refused that name. Choose another.';
export const ClosedReasons = {
    kicked: 'You have been kicked from the chat.',
    banned: 'You have been kicked and banned from the chat.',
    'address-banned': 'This address is banned from the chat.',
    full: 'The chat is full. Try again later.',
    closed: 'The server closed the connection.',
    unreachable: 'The chat server cannot be reached.',
    left: 'You left the chat.',
};
