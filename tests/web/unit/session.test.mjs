import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';

import { ChatSession, State } from '../../../resources/web/session.mjs';

// A WebSocket stand-in: the test opens it, feeds it frames and closes it.
class FakeSocket {
    static opened = [];
    readyState = 0;
    sent = [];
    closedWith = null;

    constructor(url) {
        this.url = url;
        FakeSocket.opened.push(this);
    }

    open() {
        this.readyState = 1;
        this.onopen?.();
    }

    receive(data) {
        this.onmessage?.({ data });
    }

    send(message) {
        assert.equal(this.readyState, 1, 'sent on a socket that is not open');
        this.sent.push(message);
    }

    close(code) {
        this.closedWith = code;
        this.readyState = 3;
    }

    serverCloses() {
        this.readyState = 3;
        this.onclose?.({ code: 1006 });
    }
}

// A session with everything it says recorded.
function recordedSession() {
    const session = new ChatSession({ url: 'ws://host:1/chat', openSocket: (url) => new FakeSocket(url), clock: () => '10:11:12' });
    const log = { lines: [], states: [], wakeups: 0, rosters: 0 };
    session.addEventListener('line', (e) => log.lines.push(`${e.detail.role}: ${e.detail.text}`));
    session.addEventListener('state', (e) => log.states.push(e.detail.reason ? `${e.detail.state} (${e.detail.reason})` : e.detail.state));
    session.addEventListener('wakeup', () => log.wakeups++);
    session.addEventListener('roster', () => log.rosters++);
    return { session, log };
}

// A session that has joined as alice beside bob.
function joinedSession() {
    const { session, log } = recordedSession();
    session.join('alice');
    const socket = FakeSocket.opened.at(-1);
    socket.open();
    socket.receive('¶Stat¶*** Welcome To Parlino Dedicated Server!');
    socket.receive('¶Stat¶*** Current Users : bob, alice');
    log.lines.length = 0;
    log.states.length = 0;
    return { session, log, socket };
}

beforeEach(() => {
    FakeSocket.opened = [];
});

describe('joining', () => {
    test('the name goes after the welcome; the user list means joined', () => {
        const { session, log } = recordedSession();
        assert.equal(session.join(' al ice '), null);
        const socket = FakeSocket.opened[0];
        assert.equal(socket.url, 'ws://host:1/chat');
        socket.open();
        assert.deepEqual(socket.sent, [], 'nothing before the welcome');
        socket.receive('¶Stat¶*** Welcome To Parlino Dedicated Server!');
        assert.deepEqual(socket.sent, ['/nick alice']);
        socket.receive('¶Stat¶*** Current Users : bob, alice');
        assert.equal(session.state, State.Joined);
        assert.deepEqual(log.states, ['connecting', 'naming', 'joined']);
        assert.deepEqual(session.roster.list().map((u) => u.name), ['alice', 'bob']);
        assert.equal(session.ownName, 'alice');
    });

    test('a refused name: another is tried on the same socket', () => {
        const { session, log } = recordedSession();
        session.join('bob');
        const socket = FakeSocket.opened[0];
        socket.open();
        socket.receive('¶Stat¶*** Welcome To Parlino Dedicated Server!');
        socket.receive('¶Stat¶*** Not Connected - Change Name');
        assert.equal(session.state, State.NameRefused);
        assert.ok(log.lines.includes('status: *** Not Connected - Change Name'));
        session.join('bobby');
        assert.equal(FakeSocket.opened.length, 1);
        assert.deepEqual(socket.sent, ['/nick bob', '/nick bobby']);
        socket.receive('¶Stat¶*** Current Users : bob, bobby');
        assert.equal(session.state, State.Joined);
        assert.equal(session.ownName, 'bobby');
    });

    test('a name that cannot be sent opens nothing', () => {
        const { session } = recordedSession();
        assert.equal(session.join('server'), 'The name "Server" is not allowed.');
        assert.equal(session.join('  '), 'Enter a name of 1 to 8 characters.');
        assert.match(session.join('b✓b'), /cannot carry “✓”/);
        assert.equal(FakeSocket.opened.length, 0);
        assert.equal(session.state, State.Idle);
    });

    for (const [frame, reason, line] of [
        ['¶SBan¶', 'address-banned', '*** You Are Banned.'],
        ['¶Extr¶', 'full', '*** Server Is Full'],
    ]) {
        test(`turned away at the door: ${reason}`, () => {
            const { session, log } = recordedSession();
            session.join('alice');
            const socket = FakeSocket.opened[0];
            socket.open();
            socket.receive(frame);
            assert.equal(socket.closedWith, 1000, 'the page closes, as a client does');
            assert.equal(session.state, State.Closed);
            assert.equal(session.reason, reason);
            assert.deepEqual(log.lines.slice(-3), ['local: *** Disconnected.', 'local: *** Session Closed At 10:11:12.', `status: ${line}`]);
        });
    }

    test('a server that cannot be reached', () => {
        const { session, log } = recordedSession();
        session.join('alice');
        FakeSocket.opened[0].serverCloses();
        assert.deepEqual(log.states, ['connecting', 'closed (unreachable)']);
    });
});

describe('in the room', () => {
    test('what each frame shows', () => {
        const { socket, log } = joinedSession();
        for (const frame of ['¶Text¶<bob> hi\nthere', '¶YTxt¶<alice> yo', '¶NMsg¶Msg From bob : psst', '¶Zzzz¶ignored',
            '¶File¶127.0.0.1', '¶NUFF¶*** User x Does Not Exist, File Send Canceled.', '¶Text¶[earlier 08:00] <bob> old'])
            socket.receive(frame);
        assert.deepEqual(log.lines, [
            'text: hi\n  | there',
            'own: yo',
            'private: Msg From bob : psst',
            'status: *** Someone Offered You A File: This Page Cannot Receive Files. Use The Parlino Program.',
            'status: *** User x Does Not Exist, File Send Canceled.',
            'text: old',
        ]);
    });

    test('a binary frame is nobody\'s message', () => {
        const { socket, log } = joinedSession();
        socket.receive(new ArrayBuffer(4));
        assert.deepEqual(log.lines, []);
    });

    test('operator status, and kick and ban from the list', () => {
        const { session, socket, log } = joinedSession();
        socket.receive('¶Op4U¶');
        assert.equal(session.roster.ownOperator, true);
        session.kick('bob');
        session.ban('bob');
        assert.deepEqual(socket.sent.slice(-2), ['/kick bob', '/ban bob']);
        socket.receive('¶DeOp¶');
        assert.equal(session.roster.ownOperator, false);
        assert.deepEqual(log.lines, ['status: *** You Have Been Given Operator Status', 'local: *** Attempting To Kick bob',
            'local: *** Attempting To Kick/Ban bob', 'status: *** You Have Lost Operator Status']);
    });

    test('a private message is sent and shown, since the server echoes none', () => {
        const { session, socket, log } = joinedSession();
        assert.deepEqual(session.submit('/msg bob hi'), { sent: true });
        assert.deepEqual(socket.sent.at(-1), '/msg bob hi');
        assert.deepEqual(log.lines, ['private-sent: Msg To bob: hi']);
        assert.deepEqual(session.submit('/msg zed hi'), { sent: false, note: 'Not sent: there is no user zed here.' });
    });

    test('a wake-up is shown every time and told to the page', () => {
        const { session, socket, log } = joinedSession();
        socket.receive('ääWAK3ää');
        socket.receive('ääWAK3ää');
        assert.equal(log.wakeups, 2);
        session.wakeUp('bob');
        assert.equal(socket.sent.at(-1), 'ääWAK3ääbob');
        assert.deepEqual(log.lines, ['status: *** Received Wake Up Call', 'status: *** Received Wake Up Call', 'local: *** Sent Wake Up Call']);
    });

    for (const [frame, reason, line] of [
        ['¶Kick¶', 'kicked', '*** You Have Been Kicked'],
        ['¶BanD¶', 'banned', '*** You Have Been Kick/Banned.'],
    ]) {
        test(`ended by the server: ${reason}`, () => {
            const { session, socket, log } = joinedSession();
            socket.receive(frame);
            assert.equal(socket.closedWith, 1000);
            assert.deepEqual(log.states, [`closed (${reason})`]);
            assert.deepEqual(log.lines, ['local: *** Disconnected.', 'local: *** Session Closed At 10:11:12.', `status: ${line}`]);
            assert.deepEqual(session.roster.list(), [], 'nobody is known to be there any more');
            assert.deepEqual(session.submit('hello'), { sent: false });
            socket.receive('¶Text¶<bob> late'); // after the end, the old socket is heard no more
            assert.equal(log.lines.length, 3);
        });
    }

    test('joining again after the server closed, under the name last had', () => {
        const { session, socket, log } = joinedSession();
        socket.receive('¶Stat¶*** alice Changed Name To ali');
        socket.serverCloses();
        assert.deepEqual(log.states, ['closed (closed)']);
        session.join(session.ownName);
        const again = FakeSocket.opened.at(-1);
        assert.notEqual(again, socket);
        again.open();
        again.receive('¶Stat¶*** Welcome To Parlino Dedicated Server!');
        assert.deepEqual(again.sent, ['/nick ali']);
    });

    test('leaving closes the socket', () => {
        const { session, socket, log } = joinedSession();
        assert.deepEqual(session.submit('/quit'), { sent: true });
        assert.equal(socket.closedWith, 1000);
        assert.deepEqual(log.states, ['closed (left)']);
    });
});
