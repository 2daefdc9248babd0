// What the web port serves and how its WebSocket speaks, checked over real
// sockets against the chat server with a web port.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import { startServerWithWebPort } from '../support/chatserver.mjs';
import { load } from '../support/modules.mjs';
import { ContentTypes, PageHeaders, pagesOf } from '../support/webpages.mjs';
import { webFolder } from '../support/paths.mjs';
import { WaitMs, WireClient } from '../support/wireclient.mjs';
import { extname, join } from 'node:path';

let server;
before(async () => {
    server = await startServerWithWebPort();
});
after(async () => {
    await server?.stop();
});

const socketUrl = () => server.url.replace(/^http/, 'ws') + 'chat';
const pageOrigin = () => server.url.replace(/\/$/, '');

// A WebSocket to the chat: resolves once open, with every frame it reads.
function openChatSocket(origin = pageOrigin()) {
    const WebSocket = load('ws');
    const ws = new WebSocket(socketUrl(), origin === null ? {} : { origin });
    ws.frames = [];
    ws.on('message', (data, isBinary) => ws.frames.push(isBinary ? data : data.toString('utf8')));
    return new Promise((done, fail) => {
        ws.once('open', () => done(ws));
        ws.once('error', fail);
    });
}

async function frameIncluding(ws, text) {
    const deadline = Date.now() + WaitMs;
    while (!ws.frames.some((f) => typeof f === 'string' && f.includes(text))) {
        assert.ok(Date.now() < deadline, `no frame holds ${JSON.stringify(text)}; read ${JSON.stringify(ws.frames)}`);
        await new Promise((done) => setTimeout(done, 20));
    }
    return ws.frames.find((f) => f.includes(text));
}

describe('the page\'s files', () => {
    test('each path serves its file, its type and the headers', async () => {
        for (const [path, file] of pagesOf(join(webFolder, 'web.qrc'))) {
            const response = await fetch(new URL(path, server.url));
            assert.equal(response.status, 200, path);
            assert.equal(response.headers.get('content-type'), ContentTypes[extname(file)], path);
            for (const [header, value] of Object.entries(PageHeaders))
                assert.equal(response.headers.get(header), value, `${header} of ${path}`);
            assert.deepEqual(Buffer.from(await response.arrayBuffer()), readFileSync(file), path);
        }
    });

    const refusals = [
        ['a path nobody serves', 'GET', '/nothing-here', 404],
        ['the resource list itself', 'GET', '/web.qrc', 404],
        ['a way out of the folder', 'GET', '/../servcfg.cfg', 404],
        ['an escaped way out', 'GET', '/%2e%2e/servcfg.cfg', 404],
        ['a method other than GET or HEAD', 'POST', '/', 405],
        ['the WebSocket path as a page', 'GET', '/chat', 404],
    ];
    for (const [name, method, path, status] of refusals) {
        test(`refused: ${name}`, async () => {
            const response = await fetch(server.url.replace(/\/$/, '') + path, { method });
            assert.equal(response.status, status);
            assert.equal(response.headers.get('content-security-policy'), PageHeaders['Content-Security-Policy']);
        });
    }

    test('HEAD answers without a body', async () => {
        const response = await fetch(server.url, { method: 'HEAD' });
        assert.equal(response.status, 200);
        assert.equal((await response.arrayBuffer()).byteLength, 0);
    });
});

describe('the WebSocket', () => {
    for (const [name, origin] of [
        ['another site', 'http://elsewhere.example'],
        ['the same host on another port', 'http://127.0.0.1:1'],
        ['no Origin at all', null],
    ]) {
        test(`refuses a page of ${name}`, async () => {
            await assert.rejects(openChatSocket(origin), /403/);
        });
    }

    test('carries the chat protocol frame by frame, in Unicode both ways', async () => {
        const bob = await WireClient.join(server.chatPort, 'bob');
        const ws = await openChatSocket();
        await frameIncluding(ws, '¶Stat¶*** Welcome To Parlino Dedicated Server!');
        ws.send('/nick wéb');
        assert.match(await frameIncluding(ws, '*** Current Users : '), /^¶Stat¶\*\*\* Current Users : .*\bwéb\b/);
        await bob.waitFor('*** wéb Has Joined Multi Server.');

        ws.send('café € “quoted”');
        await bob.waitFor('¶Text¶<wéb> café € “quoted”');
        assert.equal(await frameIncluding(ws, 'café'), '¶YTxt¶<wéb> café € “quoted”');

        bob.send('/msg wéb Grüße');
        assert.equal(await frameIncluding(ws, 'Grüße'), '¶NMsg¶Msg From bob : Grüße');

        ws.close();
        await bob.waitFor('*** wéb Has Left Multi Server.');
        bob.close();
    });
});
