// The page: shows the session's state and lines, and hands the visitor's
// actions to it. What a frame means and what is sent lives in session.mjs.

import { ChatLog } from './chatlog.mjs';
import { WebSocketPath } from './protocol.mjs';
import { ChatSession, State } from './session.mjs';
import * as Texts from './texts.mjs';
import { UserPanel } from './userpanel.mjs';
import { BellPath, WakeUpLimiter, ring } from './wakeup.mjs';

const $ = (id) => document.getElementById(id);
// The name is remembered in this browser for the next visit, nothing else.
const NameStorageKey = 'parlino.name';
const PageTitle = document.title;

const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
const session = new ChatSession({ url: `${scheme}//${location.host}${WebSocketPath}` });
const chat = new ChatLog($('chat'));
const users = new UserPanel($('user-list'), $('users-toggle'), {
    message: (name) => startPrivateMessage(name),
    wake: (name) => session.wakeUp(name),
    kick: (name) => session.kick(name),
    ban: (name) => session.ban(name),
});
const wakeUps = new WakeUpLimiter();
let bell = null;
let unread = 0;
let everJoined = false;

// ---- the session's events

session.addEventListener('line', (event) => {
    chat.append(event.detail);
    if (document.hidden && event.detail.role !== 'local') {
        unread += 1;
        document.title = `(${unread}) ${PageTitle}`;
    }
});

session.addEventListener('roster', () => {
    users.show(session.roster.list(), session.roster.ownOperator);
    // A name change shows here once the server has made it.
    if (session.state === State.Joined)
        setConnection(Texts.stateJoined(session.ownName));
});

session.addEventListener('wakeup', () => {
    if (bell && wakeUps.allow())
        ring(bell, navigator);
});

session.addEventListener('state', (event) => {
    const { state, reason } = event.detail;
    const joinButton = $('join-button');
    joinButton.disabled = state === State.Connecting || state === State.Naming;
    $('rejoin-button').disabled = joinButton.disabled;
    $('leave').hidden = state !== State.Joined;
    switch (state) {
    case State.Connecting:
        setConnection(Texts.StateConnecting);
        break;
    case State.Naming:
        setConnection(Texts.StateNaming);
        break;
    case State.NameRefused:
        setConnection(Texts.StateNameRefused);
        showJoin(Texts.StateNameRefused);
        break;
    case State.Joined:
        everJoined = true;
        setConnection(Texts.stateJoined(session.ownName));
        showRoom(true);
        $('message').focus();
        break;
    case State.Closed:
        setConnection(Texts.ClosedReasons[reason]);
        if (everJoined) {
            showRoom(false);
            $('closed-reason').textContent = Texts.ClosedReasons[reason];
            $('rejoin-button').focus();
        } else {
            showJoin(Texts.ClosedReasons[reason]);
        }
        break;
    default:
        break;
    }
});

// ---- the visitor's actions

$('join-form').addEventListener('submit', (event) => {
    event.preventDefault();
    prepareBell();
    const name = $('join-name').value;
    const note = session.join(name);
    setNote($('join-name'), $('join-note'), note);
    if (!note)
        remember(name);
});

$('rejoin-button').addEventListener('click', () => session.join(session.ownName));
$('leave').addEventListener('click', () => session.leave());

$('send-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const input = $('message');
    const result = session.submit(input.value);
    setNote(input, $('send-note'), result.note);
    if (result.sent)
        input.value = '';
});
$('message').addEventListener('input', () => setNote($('message'), $('send-note'), null));

$('op-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const password = $('op-password');
    const note = session.submitPassword(password.value);
    setNote(password, $('op-note'), note);
    if (!note)
        password.value = '';
});

$('wake-all').addEventListener('click', () => session.wakeUp('All'));

$('users-toggle').addEventListener('click', () => {
    const toggle = $('users-toggle');
    const open = toggle.getAttribute('aria-expanded') !== 'true';
    toggle.setAttribute('aria-expanded', String(open));
    $('users-body').dataset.collapsed = String(!open);
});

document.addEventListener('visibilitychange', () => {
    if (!document.hidden) {
        unread = 0;
        document.title = PageTitle;
    }
});

// ---- helpers

function setConnection(text) {
    $('connection').textContent = text;
}

function setNote(input, note, text) {
    note.textContent = text ?? '';
    if (text)
        input.setAttribute('aria-invalid', 'true');
    else
        input.removeAttribute('aria-invalid');
}

function showJoin(note) {
    $('room').hidden = true;
    $('join').hidden = false;
    setNote($('join-name'), $('join-note'), note);
    $('join-name').focus();
}

// The room; `open` says whether the visitor can write, else the way back in.
function showRoom(open) {
    $('join').hidden = true;
    $('room').hidden = false;
    $('send-form').hidden = !open;
    $('rejoin').hidden = open;
}

function startPrivateMessage(name) {
    const input = $('message');
    input.value = `/msg ${name} `;
    input.focus();
    input.setSelectionRange(input.value.length, input.value.length);
}

// A browser that keeps no storage for the page simply forgets the name.
function remember(name) {
    try {
        localStorage.setItem(NameStorageKey, name);
    } catch {
        // nothing kept
    }
}

function remembered() {
    try {
        return localStorage.getItem(NameStorageKey) ?? '';
    } catch {
        return '';
    }
}

// Made while the visitor clicks, so that the browser lets it ring later.
function prepareBell() {
    if (bell)
        return;
    bell = new Audio(BellPath);
    bell.preload = 'auto';
}

$('join-name').value = remembered();
$('join-name').focus();
