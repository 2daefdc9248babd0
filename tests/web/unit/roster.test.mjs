import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { parseStatus } from '../../../resources/web/protocol.mjs';
import { Roster } from '../../../resources/web/roster.mjs';

// The roster after `lines` (status lines as the server writes them), with
// `ownName` the name the page asked for.
function rosterAfter(ownName, lines) {
    const roster = new Roster();
    roster.reset(ownName);
    for (const line of lines) {
        if (line === 'Op4U')
            roster.setOwnOperator(true);
        else if (line === 'DeOp')
            roster.setOwnOperator(false);
        else
            roster.apply(parseStatus(line));
    }
    return roster;
}

const shown = (roster) => roster.list().map((u) => u.name + (u.own ? ' (you)' : '') + (u.operator ? ' @' : ''));

describe('the list of users over a session', () => {
    const steps = [
        ['the reply after joining, unnamed slots left out',
            ['*** Current Users : carol, Connecting, alice, bob'], ['alice (you)', 'bob', 'carol']],
        ['a join', ['*** dave Has Joined Multi Server.'], ['alice (you)', 'bob', 'carol', 'dave']],
        ['a leave', ['*** carol Has Left Multi Server.'], ['alice (you)', 'bob', 'dave']],
        ['an unnamed slot leaving changes nothing', ['*** Connecting Has Left Multi Server.'],
            ['alice (you)', 'bob', 'dave']],
        ['a rename', ['*** bob Changed Name To Robert'], ['alice (you)', 'dave', 'Robert']],
        ['operator status given', ['*** dave Has Been Given Operator Status.'], ['alice (you)', 'dave @', 'Robert']],
        ['own operator status', ['Op4U'], ['alice (you) @', 'dave @', 'Robert']],
        ['an operator renamed stays one', ['*** dave Changed Name To david'], ['alice (you) @', 'david @', 'Robert']],
        ['the own rename follows the server', ['*** alice Changed Name To ali'], ['ali (you) @', 'david @', 'Robert']],
        ['a refreshed list keeps who is an operator',
            ['*** Current Users : Robert, david, ali, Connecting'], ['ali (you) @', 'david @', 'Robert']],
        ['operator status lost', ['*** david Has Lost Operator Status.', 'DeOp'], ['ali (you)', 'david', 'Robert']],
        ['a kick: the leave line first, then the kick line',
            ['*** Robert Has Left Multi Server.', '*** Robert Has Been Kicked By david'], ['ali (you)', 'david']],
        ['a ban whose leave line never came still removes', ['*** david Has Been Kicked/Banned By Server'],
            ['ali (you)']],
    ];
    const roster = new Roster();
    roster.reset('alice');
    for (const [name, lines, expected] of steps) {
        test(name, () => {
            for (const line of lines) {
                if (line === 'Op4U' || line === 'DeOp')
                    roster.setOwnOperator(line === 'Op4U');
                else
                    roster.apply(parseStatus(line));
            }
            assert.deepEqual(shown(roster), expected);
        });
    }
});

describe('names as the server compares them', () => {
    test('a rename or leave found in other capitals', () => {
        const roster = rosterAfter('me', ['*** Current Users : me, Äda, bob', '*** bob Changed Name To BOB',
            '*** äda Has Left Multi Server.']);
        assert.deepEqual(shown(roster), ['BOB', 'me (you)']);
        assert.ok(roster.has('bob'));
        assert.ok(!roster.has('äda'));
    });

    test('lines that say nothing of the room change nothing', () => {
        const roster = rosterAfter('me', ['*** Current Users : me']);
        for (const line of ['*** Wrong Password For Operator Status.', '*** Nickname bob Is Already In Use.',
            '*** zed Has Been Given Operator Status.'])
            assert.equal(roster.apply(parseStatus(line)), false, line);
        assert.deepEqual(shown(roster), ['me (you)']);
    });

    test('reset forgets everyone', () => {
        const roster = rosterAfter('me', ['*** Current Users : me, bob']);
        roster.reset('');
        assert.deepEqual(roster.list(), []);
        assert.equal(roster.ownOperator, false);
    });
});
