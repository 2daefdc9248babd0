// TEST STAND-IN for the server's web port, until parlino-serverd serves the
// page itself. It does what the page needs of the server and no more:
//
// - serves the files web.qrc lists, at "/" + alias or name ("/" is
//   index.html), with the headers the page is to be served with; GET and
//   HEAD only (405), nothing else (404);
// - takes the WebSocket at /chat when its Origin is the page's own (403
//   otherwise), and passes it to one TCP connection to the chat port on
//   loopback: each text frame one write in Windows-1252, each TCP read one
//   text frame back.
//
// The wire has no framing of its own: the server reads two writes that
// arrive together as one message. The bridge therefore lets each frame's
// write follow the one before by more than the server's quiet time, as a
// person typing always does; the real server needs none of this.

import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { connect } from 'node:net';
import { extname, join } from 'node:path';

import { decode, encode } from '../../../resources/web/codepage.mjs';
import { WebSocketPath } from '../../../resources/web/protocol.mjs';
import { load } from './modules.mjs';
import { ContentTypes, PageHeaders, pagesOf } from './webpages.mjs';

// The server holds a client's bytes until its connection has been quiet for
// 50 ms when they are longer than a segment; a gap above it keeps frames apart.
const FramePaceMs = 80;
// The longest message (32767 characters of text and a tag or command of 32)
// in UTF-8, where a character of the code page takes up to three bytes (€).
const MaxFrameBytes = 3 * (32767 + 32);

/** Starts the bridge on a free loopback port; resolves to { url, close }. */
export async function startBridge({ webFolder, chatPort }) {
    const { WebSocketServer } = load('ws');
    const pages = pagesOf(join(webFolder, 'web.qrc'));
    const sockets = new WebSocketServer({ noServer: true, maxPayload: MaxFrameBytes });
    const http = createServer((request, response) => servePage(pages, request, response));

    http.on('upgrade', (request, socket, head) => {
        const path = new URL(request.url, 'http://x').pathname;
        if (path !== WebSocketPath)
            return refuseUpgrade(socket, '404 Not Found');
        if (request.headers.origin !== `http://${request.headers.host}`)
            return refuseUpgrade(socket, '403 Forbidden');
        sockets.handleUpgrade(request, socket, head, (ws) => relay(ws, chatPort));
    });

    await new Promise((done) => http.listen(0, '127.0.0.1', done));
    const url = `http://127.0.0.1:${http.address().port}/`;
    return {
        url,
        close: () => new Promise((done) => {
            for (const ws of sockets.clients)
                ws.terminate();
            http.closeAllConnections?.();
            http.close(() => done());
        }),
    };
}

function servePage(pages, request, response) {
    const headers = { ...PageHeaders };
    if (request.method !== 'GET' && request.method !== 'HEAD') {
        response.writeHead(405, { ...headers, Allow: 'GET, HEAD' }).end();
        return;
    }
    const file = pages.get(new URL(request.url, 'http://x').pathname);
    if (!file) {
        response.writeHead(404, { ...headers, 'Content-Type': 'text/plain; charset=utf-8' }).end('Not found');
        return;
    }
    const body = readFileSync(file);
    response.writeHead(200, { ...headers, 'Content-Type': ContentTypes[extname(file)], 'Content-Length': body.length });
    response.end(request.method === 'HEAD' ? undefined : body);
}

function refuseUpgrade(socket, status) {
    socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}

// One WebSocket, one chat connection; either end closing closes the other.
function relay(ws, chatPort) {
    const tcp = connect(chatPort, '127.0.0.1');
    let nextWriteAt = 0;
    tcp.on('data', (bytes) => ws.send(decode(bytes)));
    tcp.on('close', () => ws.close(1000));
    tcp.on('error', () => ws.close(1011));
    ws.on('message', (data, isBinary) => {
        if (isBinary) {
            ws.close(1003);
            return;
        }
        const bytes = encode(data.toString('utf8'));
        const now = Date.now();
        const at = Math.max(now, nextWriteAt);
        nextWriteAt = at + FramePaceMs;
        setTimeout(() => {
            if (!tcp.writableEnded)
                tcp.write(bytes);
        }, at - now);
    });
    ws.on('close', () => tcp.end());
}
