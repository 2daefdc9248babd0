// What a line typed into the page's input does, decided before anything is
// sent. The commands are those of the "parlino" program's input line; what
// the page cannot do (the game) or knows will reach nobody is refused with
// a note, and the line stays for the user to mend.

import { unencodable } from './codepage.mjs';
import { MaxTextLength, ReservedName, cleanName, nameKey } from './protocol.mjs';
import * as Texts from './texts.mjs';

const GameCommand = '/tttz0r';
const QuitCommands = ['/quit', '/exit'];

// Compared exactly, as the program compares it.
const NickPrefix = '/nick ';
// Compared in any case, as the server compares them.
const MsgPrefix = '/msg ';
const OpPrefix = '/op ';
const KickPrefix = '/kick ';
const BanPrefix = '/ban ';

const startsWithAnyCase = (line, prefix) => line.slice(0, prefix.length).toLowerCase() === prefix;

/**
 * The action for one typed line, one of
 *   { kind: 'nothing' }                       empty line
 *   { kind: 'refuse', note }                  nothing sent; the line stays
 *   { kind: 'disconnect' }                    /quit, /exit
 *   { kind: 'nick', name }                    send nickMessage(name)
 *   { kind: 'send', message, echo?, role? }   send message; show echo (role)
 * `isUser(name)` tells whether someone of that name is in the room.
 */
export function interpretLine(line, isUser) {
    if (line === '')
        return { kind: 'nothing' };
    if (line === GameCommand)
        return refuse(Texts.GameNotHere);
    if (QuitCommands.includes(line.toLowerCase()))
        return { kind: 'disconnect' };

    if (startsWithAnyCase(line, OpPrefix)) {
        // The note names no character of a password.
        if (unencodable(line).length > 0)
            return refuse(Texts.PasswordCannotBeCarried);
        return { kind: 'send', message: line, echo: Texts.SubmittedOperatorPassword, role: 'local' };
    }
    const unfit = checkText(line);
    if (unfit)
        return unfit;

    if (line.startsWith(NickPrefix)) {
        const cleaned = cleanName(line.slice(NickPrefix.length));
        if (cleaned.refused)
            return refuse(nameRefusal(cleaned.refused));
        return { kind: 'nick', name: cleaned.name };
    }
    if (startsWithAnyCase(line, MsgPrefix))
        return privateMessage(line, isUser);
    if (startsWithAnyCase(line, KickPrefix))
        return sendWithEcho(line, Texts.attemptingToKick(line.slice(KickPrefix.length)));
    if (startsWithAnyCase(line, BanPrefix))
        return sendWithEcho(line, Texts.attemptingToKickBan(line.slice(BanPrefix.length)));
    return { kind: 'send', message: line };
}

/** Why a text cannot be sent as it is: a note, or null when it can. */
export function checkText(text) {
    const missing = unencodable(text);
    if (missing.length > 0)
        return refuse(Texts.cannotCarry(missing));
    // Every character left is one byte on the wire.
    if (text.length > MaxTextLength)
        return refuse(Texts.tooLongToSend(MaxTextLength));
    return null;
}

/** The note for a name cleanName() refused. */
export function nameRefusal(reason) {
    return reason === 'reserved' ? Texts.NameServerNotAllowed : Texts.NameEmpty;
}

// "/msg " + recipient + " " + text. The server tells the sender nothing, so
// a message for nobody is refused here, and a sent one is shown here.
function privateMessage(line, isUser) {
    const rest = line.slice(MsgPrefix.length);
    const space = rest.indexOf(' ');
    if (space <= 0)
        return refuse(Texts.MsgUsage);
    const to = rest.slice(0, space);
    const text = rest.slice(space + 1);
    if (nameKey(to) !== ReservedName && !isUser(to))
        return refuse(Texts.userNotHere(to));
    return { kind: 'send', message: line, echo: Texts.msgTo(to, text), role: 'private-sent' };
}

const refuse = (note) => ({ kind: 'refuse', note });
const sendWithEcho = (message, echo) => ({ kind: 'send', message, echo, role: 'local' });
