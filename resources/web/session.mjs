// One visit to the chat: the WebSocket, the join flow, what each frame from
// the server means and what the page sends. No DOM: the page's view listens
// to the events below and calls the methods on the visitor's actions.
//
// Events (each a SessionEvent with its `detail`):
//   "line"    { role, text, speaker?, earlier?, from? }  a line for the chat;
//             role is status, text, own, private, private-sent or local
//   "state"   { state, reason? }                       the connection changed
//   "roster"  {}                                       the list of users changed
//   "wakeup"  {}                                       a wake-up call arrived
//
// The join flow: join(name) opens the socket; the server's welcome makes the
// page send "/nick " + name; the "Current Users" reply means the name was
// taken (Joined); "Not Connected - Change Name" means it was refused
// (NameRefused: the socket stays open and join(other) tries another). A slot
// the server ends ("¶Kick¶", "¶BanD¶", "¶SBan¶", "¶Extr¶") or a socket that
// closes ends the session (Closed, with the reason); join() starts anew.

import { interpretLine, checkText, nameRefusal } from './inputline.mjs';
import * as Protocol from './protocol.mjs';
import { Roster } from './roster.mjs';
import * as Texts from './texts.mjs';

export const State = Object.freeze({
    Idle: 'idle',
    Connecting: 'connecting',
    Naming: 'naming',
    NameRefused: 'name-refused',
    Joined: 'joined',
    Closed: 'closed',
});

export class SessionEvent extends Event {
    constructor(type, detail = {}) {
        super(type);
        this.detail = detail;
    }
}

// The frames that end the slot, with why and the line the program shows.
const ENDINGS = new Map([
    ['kicked', ['kicked', Texts.Kicked]],
    ['banned', ['banned', Texts.KickBanned]],
    ['address-banned', ['address-banned', Texts.YouAreBanned]],
    ['server-full', ['full', Texts.ServerIsFull]],
]);

// WebSocket.OPEN, named here so that a stand-in socket needs no constant.
const SocketOpen = 1;

export class ChatSession extends EventTarget {
    #url;
    #openSocket;
    #clock;
    #socket = null;
    #state = State.Idle;
    #reason = null;
    #wantedName = '';
    #roster = new Roster();

    /**
     * `url` is the WebSocket's; `openSocket(url)` makes one (a WebSocket in
     * the browser); `clock()` gives the time of day the closing line shows.
     */
    constructor({ url, openSocket = (u) => new WebSocket(u), clock = () => new Date().toLocaleTimeString() }) {
        super();
        this.#url = url;
        this.#openSocket = openSocket;
        this.#clock = clock;
    }

    get state() {
        return this.#state;
    }

    /** Why the last session ended: a key of Texts.ClosedReasons, or null. */
    get reason() {
        return this.#reason;
    }

    get roster() {
        return this.#roster;
    }

    /** The name this page has, or asks for while it has none. */
    get ownName() {
        return this.#roster.ownName || this.#wantedName;
    }

    /**
     * Joins under `requested` (cleaned as the program cleans names). Returns
     * a note when the name cannot be sent, else null.
     */
    join(requested) {
        const cleaned = Protocol.cleanName(requested);
        if (cleaned.refused)
            return nameRefusal(cleaned.refused);
        const unfit = checkText(cleaned.name);
        if (unfit)
            return unfit.note;
        this.#wantedName = cleaned.name;
        if (this.#state === State.NameRefused) {
            this.#send(Protocol.nickMessage(cleaned.name));
            this.#setState(State.Naming);
        } else if (this.#state === State.Idle || this.#state === State.Closed) {
            this.#connect();
        }
        return null;
    }

    /** One typed line. Returns { sent, note }: a note says why nothing went. */
    submit(line) {
        if (this.#state !== State.Joined)
            return { sent: false };
        const action = interpretLine(line, (name) => this.#roster.has(name));
        switch (action.kind) {
        case 'refuse':
            return { sent: false, note: action.note };
        case 'disconnect':
            this.leave();
            return { sent: true };
        case 'nick':
            this.#send(Protocol.nickMessage(action.name));
            return { sent: true };
        case 'send':
            this.#send(action.message);
            if (action.echo)
                this.#line({ role: action.role, text: action.echo });
            return { sent: true };
        default:
            return { sent: false };
        }
    }

    wakeUp(name) {
        if (this.#sendWhileJoined(Protocol.wakeUpCall(name)))
            this.#line({ role: 'local', text: Texts.SentWakeUpCall });
    }

    kick(name) {
        if (this.#sendWhileJoined(Protocol.kickRequest(name)))
            this.#line({ role: 'local', text: Texts.attemptingToKick(name) });
    }

    ban(name) {
        if (this.#sendWhileJoined(Protocol.banRequest(name)))
            this.#line({ role: 'local', text: Texts.attemptingToKickBan(name) });
    }

    /** Asks for operator status; returns a note when nothing was sent. */
    submitPassword(password) {
        return this.submit(Protocol.operatorRequest(password)).note ?? null;
    }

    /** Leaves the chat: the socket closes, as the program disconnects. */
    leave() {
        if (this.#socket)
            this.#end('left', null);
    }

    #connect() {
        this.#reason = null;
        this.#roster.reset('');
        this.#setState(State.Connecting);
        const socket = this.#openSocket(this.#url);
        this.#socket = socket;
        let opened = false;
        socket.onopen = () => {
            opened = true;
        };
        socket.onmessage = (event) => {
            // The protocol is text; a binary frame is nobody's message.
            if (socket === this.#socket && typeof event.data === 'string')
                this.#receive(event.data);
        };
        socket.onclose = () => {
            if (socket === this.#socket)
                this.#end(opened ? 'closed' : 'unreachable', null);
        };
    }

    #receive(frame) {
        const message = Protocol.parseServerFrame(frame);
        const text = Protocol.markContinuations(message.text);
        switch (message.kind) {
        case 'status':
            this.#status(text);
            return;
        case 'chat':
        case 'own-chat': {
            const chat = Protocol.parseChat(text);
            this.#line({ role: message.kind === 'chat' ? 'text' : 'own', ...chat });
            return;
        }
        case 'private':
            this.#line({ role: 'private', text, from: Protocol.parsePrivate(message.text).from });
            return;
        case 'op-granted':
        case 'op-lost': {
            const granted = message.kind === 'op-granted';
            this.#roster.setOwnOperator(granted);
            this.dispatchEvent(new SessionEvent('roster'));
            this.#line({ role: 'status', text: granted ? Texts.GivenOperatorStatus : Texts.LostOperatorStatus });
            return;
        }
        case 'file-offer':
            this.#line({ role: 'status', text: Texts.FileOffered });
            return;
        case 'no-such-file-user':
            this.#line({ role: 'status', text });
            return;
        case 'wake-up':
            this.#line({ role: 'status', text: Texts.ReceivedWakeUpCall });
            this.dispatchEvent(new SessionEvent('wakeup'));
            return;
        default:
            if (ENDINGS.has(message.kind))
                this.#end(...ENDINGS.get(message.kind));
            // A tag nobody knows is passed over, as the program does.
        }
    }

    #status(text) {
        const status = Protocol.parseStatus(text);
        if (this.#state === State.Connecting && status.event === 'welcome') {
            this.#send(Protocol.nickMessage(this.#wantedName));
            this.#setState(State.Naming);
        } else if (this.#state === State.Naming && status.event === 'users') {
            this.#roster.reset(this.#wantedName);
            this.#roster.apply(status);
            this.#setState(State.Joined);
            this.dispatchEvent(new SessionEvent('roster'));
        } else if (this.#state === State.Naming && status.event === 'not-named') {
            this.#setState(State.NameRefused);
        } else if (this.#state === State.Joined && this.#roster.apply(status)) {
            this.dispatchEvent(new SessionEvent('roster'));
        }
        this.#line({ role: 'status', text });
    }

    // Ends the session: the socket closes (the client's part after a kick),
    // the closing lines come first and the reason's own line after them.
    #end(reason, reasonLine) {
        const socket = this.#socket;
        this.#socket = null;
        if (socket && socket.readyState <= SocketOpen)
            socket.close(1000);
        this.#reason = reason;
        // Nobody is known to be there any more; the name stays for a rejoin.
        this.#wantedName = this.ownName;
        this.#roster.reset('');
        this.#line({ role: 'local', text: Texts.Disconnected });
        this.#line({ role: 'local', text: Texts.sessionClosedAt(this.#clock()) });
        if (reasonLine)
            this.#line({ role: 'status', text: reasonLine });
        this.#setState(State.Closed, reason);
        this.dispatchEvent(new SessionEvent('roster'));
    }

    #sendWhileJoined(message) {
        if (this.#state !== State.Joined)
            return false;
        return this.#send(message);
    }

    #send(message) {
        if (!this.#socket || this.#socket.readyState !== SocketOpen)
            return false;
        this.#socket.send(message);
        return true;
    }

    #setState(state, reason = null) {
        this.#state = state;
        this.dispatchEvent(new SessionEvent('state', { state, reason }));
    }

    #line(detail) {
        this.dispatchEvent(new SessionEvent('line', detail));
    }
}
