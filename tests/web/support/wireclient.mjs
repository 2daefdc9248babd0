// A client of the chat protocol over plain TCP, as the "parlino" program
// speaks it: Windows-1252 bytes, each message one write.

import { connect } from 'node:net';

import { decode, encode } from '../../../resources/web/codepage.mjs';
import { waitFor } from './chatserver.mjs';

// Writes follow each other by more than the server's quiet time, so that it
// reads each as a message of its own (the wire has no framing).
const WritePaceMs = 80;
export const WaitMs = 15000;

export class WireClient {
    #socket;
    #nextWriteAt = 0;
    /** Everything read so far, decoded. */
    received = '';
    closed = false;

    static async join(port, name) {
        const client = new WireClient();
        await client.connect(port);
        await client.waitFor('*** Welcome To Parlino Dedicated Server!');
        client.send('/nick ' + name);
        await client.waitFor('*** Current Users : ');
        return client;
    }

    connect(port) {
        return new Promise((done, fail) => {
            this.#socket = connect(port, '127.0.0.1', done);
            this.#socket.once('error', fail);
            this.#socket.on('data', (bytes) => {
                this.received += decode(bytes);
            });
            this.#socket.on('close', () => {
                this.closed = true;
            });
        });
    }

    send(text) {
        const now = Date.now();
        const at = Math.max(now, this.#nextWriteAt);
        this.#nextWriteAt = at + WritePaceMs;
        setTimeout(() => this.#socket.write(encode(text)), at - now);
    }

    /** Waits until `text` has been read. */
    waitFor(text, timeoutMs = WaitMs) {
        return waitFor(() => this.received.includes(text), timeoutMs,
            () => `never read ${JSON.stringify(text)}; read:\n${this.received}`);
    }

    /** Waits until the server has closed the connection. */
    waitUntilClosed(timeoutMs = WaitMs) {
        return waitFor(() => this.closed, timeoutMs, () => 'the connection stayed open');
    }

    close() {
        this.#socket.destroy();
    }
}
