// A wake-up call rings the bell and, where the browser allows, vibrates the
// phone; at most once per interval, so nobody can make a visitor's phone
// ring on and on. The call is shown in the chat every time.

// Long enough to stop a ringing phone from becoming a nuisance, short enough
// that a second call a few seconds later rings again.
export const WakeUpIntervalMs = 5000;
// The bell the server serves beside the page.
export const BellPath = '/bell.wav';
// Two short buzzes, in milliseconds: buzz, pause, buzz.
export const VibrationPattern = [200, 100, 200];

export class WakeUpLimiter {
    #intervalMs;
    #now;
    #last = -Infinity;

    constructor(intervalMs = WakeUpIntervalMs, now = () => Date.now()) {
        this.#intervalMs = intervalMs;
        this.#now = now;
    }

    /** True when a call may ring now; the next may ring an interval later. */
    allow() {
        const now = this.#now();
        if (now - this.#last < this.#intervalMs)
            return false;
        this.#last = now;
        return true;
    }
}

/**
 * Rings: plays `bell` (an HTMLAudioElement) from its start and vibrates
 * through `navigator` where it can. A browser that forbids sound until the
 * visitor has used the page, or has no vibration, stays silent.
 */
export function ring(bell, navigator) {
    bell.currentTime = 0;
    bell.play()?.catch?.(() => {});
    if (typeof navigator.vibrate === 'function')
        navigator.vibrate(VibrationPattern);
}
