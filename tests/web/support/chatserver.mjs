// The chat server the tests talk to: how it is started, and the one place
// that knows where its web page is served.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { encode } from '../../../resources/web/codepage.mjs';
import { binFolder } from './paths.mjs';

// Far longer than a start or an exit takes, even on a loaded machine.
const StartTimeoutMs = 20000;

export const OperatorPassword = 'Sesame42';

/**
 * The chat server with a web port, started for one test: resolves to
 * { url, chatPort, output, stop } where `url` is the page's address and
 * `chatPort` the wire clients' port. parlino-serverd serves the page itself
 * (--web-port).
 */
export async function startServerWithWebPort(options = {}) {
    const webPort = await freePort();
    const server = await startChatServer({ ...options, extraArguments: ['--web-port', String(webPort)] });
    await waitFor(() => server.output.text.includes(`*** Web Page Served On Port ${webPort}.`), StartTimeoutMs,
        () => `parlino-serverd did not serve its page; it printed:\n${server.output.text}`);
    return { ...server, url: `http://127.0.0.1:${webPort}/` };
}

/**
 * parlino-serverd in a folder of its own, on a free loopback port, with
 * operators allowed (password OperatorPassword) and room for `userLimit`.
 */
export async function startChatServer({ userLimit = 20, extraArguments = [] } = {}) {
    const folder = mkdtempSync(join(tmpdir(), 'parlino-web-server-'));
    const chatPort = await freePort();
    writeFileSync(join(folder, 'servcfg.cfg'), settingsFile({ chatPort, userLimit, folder }));
    const environment = { ...process.env, TMPDIR: folder };
    delete environment.DISPLAY;
    delete environment.WAYLAND_DISPLAY;
    const child = spawn(join(binFolder, 'parlino-serverd'), ['--folder', folder, ...extraArguments], {
        env: environment,
        stdio: ['pipe', 'pipe', 'inherit'],
    });
    const output = { text: '' };
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
        output.text += chunk;
    });
    const exited = new Promise((done) => child.once('exit', done));
    await waitFor(() => output.text.includes('*** Multi Server Started.'), StartTimeoutMs,
        () => `parlino-serverd did not start; it printed:\n${output.text}`);
    return {
        chatPort,
        output,
        stop: async () => {
            child.kill('SIGTERM');
            await exited;
            rmSync(folder, { recursive: true, force: true });
        },
    };
}

// servcfg.cfg: 24 lines in their fixed order, Windows-1252 with CR LF.
function settingsFile({ chatPort, userLimit, folder }) {
    const white = '16777215';
    const black = '0';
    const lines = [
        '0', '0', '1', black, String(userLimit), '1', '0', folder, '0', OperatorPassword,
        String(chatPort), '0', '3', join(folder, 'no-bell.wav'), '',
        white, black, black, white, black, black, black, black, black,
    ];
    return encode(lines.map((l) => l + '\r\n').join(''));
}

async function freePort() {
    const probe = createServer();
    await new Promise((done) => probe.listen(0, '127.0.0.1', done));
    const { port } = probe.address();
    await new Promise((done) => probe.close(done));
    return port;
}

/** Waits until `condition()` holds, checking often; fails with `describe()`. */
export async function waitFor(condition, timeoutMs, describe = () => 'condition not met') {
    const deadline = Date.now() + timeoutMs;
    while (!condition()) {
        if (Date.now() > deadline)
            throw new Error(describe());
        await new Promise((done) => setTimeout(done, 20));
    }
}
