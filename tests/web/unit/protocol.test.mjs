import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import * as P from '../../../resources/web/protocol.mjs';

describe('messages the page sends', () => {
    const cases = [
        ['name', P.nickMessage('alice'), '/nick alice'],
        ['private message', P.privateMessage('bob', 'see you at 5'), '/msg bob see you at 5'],
        ['names', P.namesRequest(), '/names'],
        ['operator password, spaces and all', P.operatorRequest('open sesame'), '/op open sesame'],
        ['kick', P.kickRequest('bob'), '/kick bob'],
        ['ban', P.banRequest('bob'), '/ban bob'],
        ['wake-up', P.wakeUpCall('bob'), 'ääWAK3ääbob'],
        ['wake-up for all', P.wakeUpCall('All'), 'ääWAK3ääAll'],
    ];
    for (const [name, built, expected] of cases)
        test(name, () => assert.equal(built, expected));
});

describe('a requested name', () => {
    const cases = [
        ['kept as it is', 'alice', { name: 'alice' }],
        ['spaces removed everywhere', '  al i ce ', { name: 'alice' }],
        ['cut to 8 characters', 'abcdefghij', { name: 'abcdefgh' }],
        ['cut after the spaces go', 'a b c d e f g h i', { name: 'abcdefgh' }],
        ['an emoji counts as one character', '😀bcdefghij', { name: '😀bcdefgh' }],
        ['"server" in any case is refused', 'SeRvEr', { refused: 'reserved' }],
        ['"server" with a space inside is refused', 'ser ver', { refused: 'reserved' }],
        ['a longer name beginning with server is fine', 'servers', { name: 'servers' }],
        ['refused before the cut, so "serverXYZ" cut to 8 is not', 'serverxyz', { name: 'serverxy' }],
        ['nothing left is refused', '   ', { refused: 'empty' }],
    ];
    for (const [name, requested, expected] of cases)
        test(name, () => assert.deepEqual(P.cleanName(requested), expected));
});

describe('frames the server sends', () => {
    const cases = [
        ['¶Stat¶*** Welcome To Parlino Dedicated Server!', 'status', '*** Welcome To Parlino Dedicated Server!'],
        ['¶Text¶<bob> hi', 'chat', '<bob> hi'],
        ['¶YTxt¶<alice> hi', 'own-chat', '<alice> hi'],
        ['¶NMsg¶Msg From bob : psst', 'private', 'Msg From bob : psst'],
        ['¶SMsg¶Msg From Server : psst', 'private', 'Msg From Server : psst'],
        ['¶Op4U¶', 'op-granted', ''],
        ['¶DeOp¶', 'op-lost', ''],
        ['¶Kick¶', 'kicked', ''],
        ['¶BanD¶', 'banned', ''],
        ['¶SBan¶', 'address-banned', ''],
        ['¶Extr¶', 'server-full', ''],
        ['¶File¶127.0.0.1', 'file-offer', '127.0.0.1'],
        ['¶NUFF¶*** User bob Does Not Exist, File Send Canceled.', 'no-such-file-user',
            '*** User bob Does Not Exist, File Send Canceled.'],
        ['ääWAK3ää', 'wake-up', ''],
        ['ääWAK3ääbob', 'unknown', 'ääWAK3ääbob'],
        ['¶stat¶ tags compare exactly', 'unknown', '¶stat¶ tags compare exactly'],
        ['¶Zzzz¶', 'unknown', '¶Zzzz¶'],
        ['', 'unknown', ''],
    ];
    for (const [frame, kind, text] of cases) {
        test(`${JSON.stringify(frame)} is ${kind}`, () =>
            assert.deepEqual(P.parseServerFrame(frame), { kind, text }));
    }
});

describe('a chat payload', () => {
    const cases = [
        ['name and text', '<bob> hello', { earlier: null, speaker: 'bob', text: 'hello' }],
        ['the server operator', '<Server> hello', { earlier: null, speaker: 'Server', text: 'hello' }],
        ['empty text', '<bob> ', { earlier: null, speaker: 'bob', text: '' }],
        ['a name holding ">"', '<a>b> hi > there', { earlier: null, speaker: 'a>b', text: 'hi > there' }],
        ['marked as earlier', '[earlier 09:05] <bob> hello',
            { earlier: '09:05', speaker: 'bob', text: 'hello' }],
        ['a marking typed by a user is text', '<bob> [earlier 09:05] <alice> hi',
            { earlier: null, speaker: 'bob', text: '[earlier 09:05] <alice> hi' }],
        ['a marking without a name behind it is text', '[earlier 09:05] hello',
            { earlier: null, speaker: null, text: '[earlier 09:05] hello' }],
        ['a marking with a malformed time is text', '[earlier 9:5] <bob> hi',
            { earlier: null, speaker: null, text: '[earlier 9:5] <bob> hi' }],
        ['no name in front', 'hello', { earlier: null, speaker: null, text: 'hello' }],
    ];
    for (const [name, payload, expected] of cases)
        test(name, () => assert.deepEqual(P.parseChat(payload), expected));

    test('a private message names its sender', () => {
        assert.deepEqual(P.parsePrivate('Msg From bob : a : b'), { from: 'bob', text: 'a : b' });
        assert.deepEqual(P.parsePrivate('something else'), { from: null, text: 'something else' });
    });
});

describe('status lines', () => {
    const cases = [
        ['*** Welcome To Parlino Dedicated Server!', { event: 'welcome', name: null }],
        ['*** Current Users : alice, Connecting, bob', { event: 'users', names: ['alice', 'Connecting', 'bob'] }],
        ['*** Current Users : alice', { event: 'users', names: ['alice'] }],
        ['*** Current Users : ', { event: 'users', names: [] }],
        ['*** bob Has Joined Multi Server.', { event: 'joined', name: 'bob' }],
        ['*** bob Has Left Multi Server.', { event: 'left', name: 'bob' }],
        ['*** bob Changed Name To robert', { event: 'renamed', name: 'bob', to: 'robert' }],
        ['*** Nickname alice Is Already In Use.', { event: 'name-in-use', name: 'alice' }],
        ['*** Not Connected - Change Name', { event: 'not-named', name: null }],
        ['*** bob Has Been Given Operator Status.', { event: 'op-given', name: 'bob' }],
        ['*** bob Has Lost Operator Status.', { event: 'op-lost', name: 'bob' }],
        ['*** bob Has Been Kicked By alice', { event: 'kicked', name: 'bob', by: 'alice' }],
        ['*** bob Has Been Kicked/Banned By Server', { event: 'banned', name: 'bob', by: 'Server' }],
        ['*** User zed Does Not Exist.', { event: 'no-such-user', name: 'zed' }],
        ['*** Wrong Password For Operator Status.', { event: 'other' }],
        ['*** Operator Status Is Not Available.', { event: 'other' }],
        ['<bob> *** alice Has Left Multi Server.', { event: 'other' }],
    ];
    for (const [line, expected] of cases)
        test(line, () => assert.deepEqual(P.parseStatus(line), expected));
});

describe('line breaks in someone else\'s text', () => {
    const cases = [
        ['none', 'one line', 'one line'],
        ['LF', 'a\nb', 'a\n  | b'],
        ['CR LF is one break', 'a\r\nb', 'a\n  | b'],
        ['lone CR, VT and FF', 'a\rb\vc\fd', 'a\n  | b\n  | c\n  | d'],
        ['a forged line stays behind the mark', 'hi\n*** bob Has Been Given Operator Status.',
            'hi\n  | *** bob Has Been Given Operator Status.'],
    ];
    for (const [name, text, marked] of cases)
        test(name, () => assert.equal(P.markContinuations(text), marked));
});
