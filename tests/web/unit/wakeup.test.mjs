import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { VibrationPattern, WakeUpIntervalMs, WakeUpLimiter, ring } from '../../../resources/web/wakeup.mjs';

describe('wake-up calls', () => {
    test('ring at most once per interval', () => {
        let now = 1000;
        const limiter = new WakeUpLimiter(WakeUpIntervalMs, () => now);
        const rang = [];
        for (const at of [1000, 1001, 3000, 5999, 6000, 6001, 11000, 20000]) {
            now = at;
            if (limiter.allow())
                rang.push(at);
        }
        assert.deepEqual(rang, [1000, 6000, 11000, 20000]);
    });

    test('the bell plays from its start and the phone vibrates where it can', async () => {
        const played = [];
        const bell = { currentTime: 3, play: () => { played.push(bell.currentTime); return Promise.reject(new Error('no sound yet')); } };
        const vibrations = [];
        ring(bell, { vibrate: (pattern) => vibrations.push(pattern) });
        ring(bell, {}); // no vibration here: the bell alone
        assert.deepEqual(played, [0, 0]);
        assert.deepEqual(vibrations, [VibrationPattern]);
        await new Promise((done) => setImmediate(done)); // a refused play() is no unhandled rejection
    });
});
