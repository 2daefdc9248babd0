import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { interpretLine } from '../../../resources/web/inputline.mjs';

const here = new Set(['bob', 'äda']);
const isUser = (name) => here.has(name.toLowerCase());

describe('a typed line', () => {
    const cases = [
        ['empty does nothing', '', { kind: 'nothing' }],
        ['chat goes as typed', 'hello there', { kind: 'send', message: 'hello there' }],
        ['a line beginning with a server tag is chat', '¶Stat¶*** fake', { kind: 'send', message: '¶Stat¶*** fake' }],
        ['/names goes as typed', '/NAMES', { kind: 'send', message: '/NAMES' }],
        ['a name change is cleaned', '/nick  Ro bert ', { kind: 'nick', name: 'Robert' }],
        ['a name change to "server" is refused', '/nick Server',
            { kind: 'refuse', note: 'The name "Server" is not allowed.' }],
        ['/NICK in capitals is no command here: it goes to the server', '/NICK bob',
            { kind: 'send', message: '/NICK bob' }],
        ['a private message is shown as sent', '/msg bob see you',
            { kind: 'send', message: '/msg bob see you', echo: 'Msg To bob: see you', role: 'private-sent' }],
        ['a private message finds a name in other capitals', '/MSG ÄDA hi',
            { kind: 'send', message: '/MSG ÄDA hi', echo: 'Msg To ÄDA: hi', role: 'private-sent' }],
        ['a private message to the server operator', '/msg server hi',
            { kind: 'send', message: '/msg server hi', echo: 'Msg To server: hi', role: 'private-sent' }],
        ['a private message for nobody is refused', '/msg zed hi',
            { kind: 'refuse', note: 'Not sent: there is no user zed here.' }],
        ['a private message without text is refused', '/msg bob',
            { kind: 'refuse', note: 'Not sent: type /msg, a name, a space and the message.' }],
        ['the password is never shown', '/op open sesame',
            { kind: 'send', message: '/op open sesame', echo: '*** Submitted Operator Password', role: 'local' }],
        ['a password the chat cannot carry is refused without naming it', '/op s€cr✓t',
            { kind: 'refuse', note: 'Not sent: the password holds characters the chat cannot carry.' }],
        ['a kick', '/kick bob', { kind: 'send', message: '/kick bob', echo: '*** Attempting To Kick bob', role: 'local' }],
        ['a ban', '/Ban bob', { kind: 'send', message: '/Ban bob', echo: '*** Attempting To Kick/Ban bob', role: 'local' }],
        ['/quit leaves', '/Quit', { kind: 'disconnect' }],
        ['/exit leaves', '/EXIT', { kind: 'disconnect' }],
        ['the game is not here', '/tttz0r',
            { kind: 'refuse', note: 'The game is not part of this page: use the Parlino program.' }],
        ['characters the chat cannot carry are named', 'ok ✓ 😀',
            { kind: 'refuse', note: 'Not sent: the chat cannot carry “✓” (U+2713), “😀” (U+1F600). Replace them and send again.' }],
        ['one such character', 'a\u200bb',
            { kind: 'refuse', note: 'Not sent: the chat cannot carry “\u200b” (U+200B). Replace it and send again.' }],
        ['the most a message holds goes', 'x'.repeat(32767), { kind: 'send', message: 'x'.repeat(32767) }],
        ['one character more is refused', 'x'.repeat(32768),
            { kind: 'refuse', note: 'Not sent: a message can hold at most 32767 characters.' }],
    ];
    for (const [name, line, expected] of cases)
        test(name, () => assert.deepEqual(interpretLine(line, isUser), expected));
});
