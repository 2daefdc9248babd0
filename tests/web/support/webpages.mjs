// What the server's web port serves: the paths, the files behind them and
// the headers every response carries. The tests check the real thing
// against these.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

export const ContentSecurityPolicy = [
    "default-src 'none'", "script-src 'self'", "style-src 'self'", "img-src 'self'",
    "media-src 'self'", "connect-src 'self'", "base-uri 'none'", "form-action 'none'",
    "frame-ancestors 'none'",
].join('; ');

export const PageHeaders = {
    'Content-Security-Policy': ContentSecurityPolicy,
    'X-Content-Type-Options': 'nosniff',
    'Referrer-Policy': 'no-referrer',
    'Cache-Control': 'no-cache',
};

export const ContentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.wav': 'audio/wav',
};

/** The URL paths web.qrc gives, each with the file it serves. */
export function pagesOf(qrcPath) {
    const qrc = readFileSync(qrcPath, 'utf8');
    const pages = new Map();
    for (const [, alias, file] of qrc.matchAll(/<file(?: alias="([^"]+)")?>([^<]+)<\/file>/g))
        pages.set('/' + (alias ?? file), join(dirname(qrcPath), file));
    pages.set('/', pages.get('/index.html'));
    return pages;
}

