// Debian's Chromium, headless, driven over its DevTools protocol.

import { accessSync, constants, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

import { load } from './modules.mjs';

const BrowserNames = ['chromium', 'chromium-browser'];

/** The browser to run: PARLINO_CHROMIUM, else the first on PATH; null when none. */
export function findChromium() {
    if (process.env.PARLINO_CHROMIUM)
        return process.env.PARLINO_CHROMIUM;
    for (const folder of (process.env.PATH ?? '').split(delimiter)) {
        for (const name of BrowserNames) {
            const path = join(folder, name);
            try {
                accessSync(path, constants.X_OK);
                return path;
            } catch {
                // not here
            }
        }
    }
    return null;
}

// This machine reaches no network but loopback: the browser asks for
// nothing of its own (updates, sync, safe browsing) and speaks no QUIC.
const QuietFlags = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
];

/** A new headless browser with a profile of its own; close() removes both. */
export async function launchBrowser() {
    const puppeteer = load('puppeteer-core');
    const profile = mkdtempSync(join(tmpdir(), 'parlino-chromium-'));
    // The sandbox cannot start as root; every other user keeps it.
    const asRoot = process.getuid?.() === 0;
    const browser = await puppeteer.launch({
        executablePath: findChromium(),
        headless: true,
        userDataDir: profile,
        args: [...QuietFlags, ...(asRoot ? ['--no-sandbox'] : [])],
    });
    return {
        browser,
        close: async () => {
            await browser.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

/**
 * A new visitor at `url`: a tab in a browser context of its own (its own
 * storage), `width` × `height` CSS pixels. `problems` gathers every script
 * error, console error and failed request of the page, which a test expects
 * to stay empty. closePage() ends the visit.
 */
export async function openPage(browser, url, { width = 1280, height = 800, mobile = false } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error')
            problems.push(`console: ${message.text()}`);
    });
    page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
    await page.setViewport({ width, height, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: 1 });
    await page.goto(url, { waitUntil: 'load' });
    return { page, problems };
}

export async function closePage(page) {
    await page.browserContext().close();
}

/** Saves a picture of the page for a person to look at. */
export async function screenshot(page, folder, name) {
    mkdirSync(folder, { recursive: true });
    const path = join(folder, `${name}.png`);
    await page.screenshot({ path, fullPage: false });
    return path;
}
