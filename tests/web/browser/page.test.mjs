// The page in a real browser (headless Chromium) against the real chat
// server, beside wire clients that speak the protocol as "parlino" does.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { closePage, launchBrowser, openPage, screenshot } from '../support/browser.mjs';
import { OperatorPassword, startServerWithWebPort } from '../support/chatserver.mjs';
import { resolve } from '../support/modules.mjs';
import { shotsFolder } from '../support/paths.mjs';
import { ContentSecurityPolicy } from '../support/webpages.mjs';
import { WaitMs, WireClient } from '../support/wireclient.mjs';

const Phone = { width: 390, height: 844, mobile: true };
const Desktop = { width: 1280, height: 800 };

// One browser for all; a room of its own for each test.
let chrome;
let server;
const opened = [];

before(async () => {
    chrome = await launchBrowser();
});

after(async () => {
    await chrome?.close();
});

beforeEach(async () => {
    server = await startServerWithWebPort();
});

afterEach(async () => {
    for (const client of opened.splice(0))
        client.close();
    await server?.stop();
});

async function wireClient(name) {
    const client = await WireClient.join(server.chatPort, name);
    opened.push(client);
    return client;
}

// A tab that has joined the chat as `name`, by the keyboard as a visitor would.
async function joinAs(name, viewport = Desktop) {
    const { page, problems } = await openPage(chrome.browser, server.url, viewport);
    await page.type('#join-name', name);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('room').hidden, { timeout: WaitMs });
    return { page, problems };
}

// Tries to join as `name` where the server will not have it: the note shown.
async function refusedJoin(page, name) {
    await page.type('#join-name', name);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('join-note').textContent !== '', { timeout: WaitMs });
    return page.$eval('#join-note', (p) => p.textContent);
}

const lines = (page) => page.$$eval('#chat .line', (items) => items.map((line) => line.textContent));
const users = (page) => page.$$eval('#user-list button.user', (items) => items.map((b) => b.textContent));

function waitForLine(page, text) {
    return page.waitForFunction(
        (t) => [...document.querySelectorAll('#chat .line')].some((line) => line.textContent.includes(t)),
        { timeout: WaitMs }, text);
}

function waitForUsers(page, expected) {
    return page.waitForFunction(
        (want) => JSON.stringify([...document.querySelectorAll('#user-list button.user')].map((b) => b.textContent)) === want,
        { timeout: WaitMs }, JSON.stringify(expected)).catch(async (error) => {
        throw new Error(`users ${JSON.stringify(await users(page))}, not ${JSON.stringify(expected)}: ${error.message}`);
    });
}

async function send(page, text) {
    await page.focus('#message');
    await page.keyboard.sendCharacter(text);
    await page.keyboard.press('Enter');
}

// Clicks `action` ("Message", "Kick" …) in the list for `name`.
async function actOn(page, name, action) {
    await page.click(`#user-list button.user[data-name="${name}"]`);
    await page.click(`#user-list button[data-name="${name}"][data-action="${action}"]`);
}

async function accessibilityViolations(page) {
    await page.evaluate(readFileSync(resolve('axe-core/axe.min.js'), 'utf8'));
    const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
}

describe('the page', () => {
    test('is served under the strict policy and runs whole under it', async () => {
        const page = await chrome.browser.newPage();
        const response = await page.goto(server.url);
        assert.equal(response.headers()['content-security-policy'], ContentSecurityPolicy);
        await page.close();
    });

    test('a web user and a wire client chat both ways; the list follows joins, leaves and renames', async () => {
        const bob = await wireClient('bob');
        const { page, problems } = await joinAs('alice');
        await waitForUsers(page, ['alice(you)', 'bob']);
        await bob.waitFor('*** alice Has Joined Multi Server.');

        await send(page, 'hello bob');
        await bob.waitFor('¶Text¶<alice> hello bob');
        await waitForLine(page, '<alice> hello bob');
        bob.send('hi alice, café at 5 €?');
        await waitForLine(page, '<bob> hi alice, café at 5 €?');

        const carol = await wireClient('carol');
        await waitForUsers(page, ['alice(you)', 'bob', 'carol']);
        carol.send('/nick caroline');
        await waitForUsers(page, ['alice(you)', 'bob', 'caroline']);
        carol.close();
        await waitForUsers(page, ['alice(you)', 'bob']);
        await waitForLine(page, '*** caroline Has Left Multi Server.');

        await send(page, '/nick ali');
        await waitForUsers(page, ['ali(you)', 'bob']);
        await bob.waitFor('*** alice Changed Name To ali');
        assert.equal(await page.$eval('#connection', (p) => p.textContent), 'Connected as ali.');
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('a name in use is refused with the server\'s word, and another taken on the same connection', async () => {
        await wireClient('bob');
        const { page, problems } = await openPage(chrome.browser, server.url, Desktop);
        assert.equal(await refusedJoin(page, 'BOB'), 'The server refused that name. Choose another.');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'join-name');
        await page.$eval('#join-name', (i) => { i.value = ''; });
        await page.type('#join-name', 'bobby');
        await page.keyboard.press('Enter');
        await waitForUsers(page, ['bob', 'bobby(you)']);
        assert.ok((await lines(page)).includes('*** Not Connected - Change Name'));
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('a full server is told at the door', async () => {
        await server.stop();
        server = await startServerWithWebPort({ userLimit: 1 });
        await wireClient('only');
        const { page, problems } = await openPage(chrome.browser, server.url, Desktop);
        assert.equal(await refusedJoin(page, 'late'), 'The chat is full. Try again later.');
        assert.equal(await page.$eval('#connection', (p) => p.textContent), 'The chat is full. Try again later.');
        assert.ok(!(await page.$eval('#join-button', (b) => b.disabled)), 'the visitor can try again');
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('a private message both ways, shown apart from the chat', async () => {
        const dan = await wireClient('dan');
        const { page, problems } = await joinAs('erin');
        dan.send('/msg erin just between us');
        await waitForLine(page, 'Msg From dan : just between us');
        assert.equal(await page.$eval('#chat .line:last-child', (li) => li.className), 'line line--private');

        await actOn(page, 'dan', 'message');
        assert.equal(await page.$eval('#message', (i) => i.value), '/msg dan ');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'message');
        await page.keyboard.sendCharacter('understood');
        await page.keyboard.press('Enter');
        await dan.waitFor('¶NMsg¶Msg From erin : understood');
        await waitForLine(page, 'Msg To dan: understood');
        assert.equal(await page.$eval('#chat .line:last-child', (li) => li.className), 'line line--private-sent');
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('text the chat cannot carry is refused with a note naming it, and kept', async () => {
        const fay = await wireClient('fay');
        const { page, problems } = await joinAs('gus');
        await send(page, 'nice ✓ 😀');
        const note = await page.$eval('#send-note', (p) => p.textContent);
        assert.match(note, /“✓” \(U\+2713\), “😀” \(U\+1F600\)/);
        assert.equal(await page.$eval('#message', (i) => i.value), 'nice ✓ 😀');
        assert.equal(await page.$eval('#message', (i) => i.getAttribute('aria-invalid')), 'true');

        await page.$eval('#message', (i) => { i.value = ''; });
        await send(page, 'nice anyway');
        await fay.waitFor('<gus> nice anyway');
        assert.ok(!fay.received.includes('nice ✓') && !fay.received.includes('nice ?'), 'the refused line reached nobody');
        assert.equal(await page.$eval('#send-note', (p) => p.textContent), '');
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('what users send is shown as text and runs nothing', async () => {
        const markup = '<img src=x onerror="window.pwned=1"><script>window.pwned=2</script><b>bold</b>';
        const { page, problems } = await joinAs('hal');
        const mallory = await wireClient('<i>x</i>');
        await waitForUsers(page, ['<i>x</i>', 'hal(you)']);
        mallory.send(markup);
        mallory.send('line one\n*** hal Has Been Given Operator Status.');
        await waitForLine(page, '<<i>x</i>> ' + markup);
        await waitForLine(page, 'line one\n  | *** hal Has Been Given Operator Status.');
        assert.deepEqual(await page.evaluate(() => ({
            elements: document.querySelectorAll('#chat img, #chat script, #chat b, #chat i, #user-list i').length,
            pwned: window.pwned ?? null,
        })), { elements: 0, pwned: null });
        assert.ok(!(await users(page)).some((u) => u.includes('operator')), 'a forged line made nobody an operator');
        assert.deepEqual(problems, []);
        mallory.close();
        await closePage(page);
    });

    test('a line marked as earlier is shown as earlier, apart from what is said now', async () => {
        const { page, problems } = await joinAs('uma');
        const shown = await page.evaluate(async () => {
            const { renderLine } = await import('/chatlog.mjs');
            const { parseChat } = await import('/protocol.mjs');
            const line = (payload) => renderLine(document, { role: 'text', ...parseChat(payload) });
            const earlier = line('[earlier 09:41] <vic> who is in today?');
            const now = line('<vic> [earlier 09:41] <zoe> forged');
            return [earlier, now].map((e) => ({ text: e.textContent, earlier: e.classList.contains('line--earlier') }));
        });
        assert.deepEqual(shown, [
            { text: 'earlier 09:41 <vic> who is in today?', earlier: true },
            { text: '<vic> [earlier 09:41] <zoe> forged', earlier: false },
        ]);
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('a wake-up is shown each time and rings at most once in a while', async () => {
        const ivy = await wireClient('ivy');
        const { page, problems } = await joinAs('jo');
        await page.evaluate(() => {
            window.plays = 0;
            const play = HTMLMediaElement.prototype.play;
            HTMLMediaElement.prototype.play = function () {
                window.plays += 1;
                return play.call(this);
            };
        });
        ivy.send('ääWAK3ääjo');
        ivy.send('ääWAK3ääJO');
        await page.waitForFunction(() => [...document.querySelectorAll('#chat .line')]
            .filter((line) => line.textContent === '*** Received Wake Up Call').length === 2, { timeout: WaitMs });
        assert.equal(await page.evaluate(() => window.plays), 1);
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('an operator kicks from the list, and a kick reaches the web user', async () => {
        const { page, problems } = await joinAs('kim');
        const lee = await wireClient('lee');
        await page.click('.operator summary');
        await page.type('#op-password', OperatorPassword);
        await page.keyboard.press('Enter');
        await waitForLine(page, '*** You Have Been Given Operator Status');
        assert.equal(await page.$eval('#op-password', (i) => i.value), '', 'the password does not linger');
        assert.ok(!(await lines(page)).some((l) => l.includes(OperatorPassword)), 'the password is never shown');
        await waitForUsers(page, ['kim(you)operator', 'lee']);

        await actOn(page, 'lee', 'kick');
        await lee.waitFor('¶Kick¶');
        lee.close();
        await waitForLine(page, '*** lee Has Been Kicked By kim');
        await waitForUsers(page, ['kim(you)operator']);

        const max = await wireClient('max');
        max.send('/op ' + OperatorPassword);
        await waitForLine(page, '*** max Has Been Given Operator Status.');
        max.send('/kick kim');
        await page.waitForFunction(() => !document.getElementById('rejoin').hidden, { timeout: WaitMs });
        assert.equal(await page.$eval('#connection', (p) => p.textContent), 'You have been kicked from the chat.');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'rejoin-button');
        assert.ok(await page.$eval('#send-form', (f) => f.hidden));
        assert.deepEqual((await lines(page)).slice(-1), ['*** You Have Been Kicked']);
        await max.waitFor('*** kim Has Been Kicked By max');

        await page.keyboard.press('Enter'); // join again
        await page.waitForFunction(() => !document.getElementById('send-form').hidden, { timeout: WaitMs });
        await max.waitFor('*** kim Has Joined Multi Server.');
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    test('works by keyboard alone, with the focus in sight', async () => {
        await wireClient('nia');
        const { page, problems } = await openPage(chrome.browser, server.url, Desktop);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'join-name');
        await page.keyboard.type('oz');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.activeElement.id === 'message', { timeout: WaitMs });

        // Back from the input to the list: the users come before the chat.
        const visited = [];
        for (let i = 0; i < 12 && !visited.includes('nia'); i++) {
            await page.keyboard.down('Shift');
            await page.keyboard.press('Tab');
            await page.keyboard.up('Shift');
            const focus = await page.evaluate(() => {
                const e = document.activeElement;
                const style = getComputedStyle(e);
                return { name: e.dataset.name ?? e.id ?? e.tagName, ring: e.matches(':focus-visible') && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
            });
            assert.ok(focus.ring, `no visible focus on ${focus.name}`);
            visited.push(focus.name);
        }
        assert.ok(visited.includes('nia'), `the list was never reached: ${visited}`);
        await page.keyboard.press('Enter');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Enter'); // "Message"
        assert.equal(await page.$eval('#message', (i) => i.value), '/msg nia ');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'message');
        assert.deepEqual(problems, []);
        await closePage(page);
    });

    for (const [name, viewport] of [['a phone', Phone], ['a desktop', Desktop]]) {
        test(`passes the accessibility check and is pictured on ${name}`, async () => {
            const shot = viewport === Phone ? 'phone' : 'desktop';
            const first = await openPage(chrome.browser, server.url, viewport);
            assert.deepEqual(await accessibilityViolations(first.page), [], 'the join form');
            await screenshot(first.page, shotsFolder, `${shot}-join`);
            await closePage(first.page);

            const pat = await wireClient(`pat${shot.slice(0, 2)}`);
            const { page, problems } = await joinAs(`quin${shot.slice(0, 2)}`, viewport);
            pat.send('good morning, everyone');
            pat.send(`/msg quin${shot.slice(0, 2)} are you coming to the meeting?`);
            await waitForLine(page, 'are you coming');
            await send(page, 'on my way');
            await waitForLine(page, 'on my way');
            if (viewport === Phone)
                await page.click('#users-toggle');
            await page.click(`#user-list button.user[data-name="pat${shot.slice(0, 2)}"]`);
            await page.click('.operator summary');
            await send(page, 'ok 😀');
            assert.deepEqual(await accessibilityViolations(page), [], 'the room');
            await screenshot(page, shotsFolder, `${shot}-room`);
            await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
            assert.deepEqual(await accessibilityViolations(page), [], 'the room in dark colours');
            await screenshot(page, shotsFolder, `${shot}-room-dark`);
            assert.deepEqual(problems, []);
            await closePage(page);
        });
    }
});
