// The page's files as shipped: all of them listed for the server, and
// nothing in them that a strict Content-Security-Policy would stop or that
// could put received text into the page as markup.

import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';

import { pagesOf } from '../support/webpages.mjs';
import { webFolder } from '../support/paths.mjs';

const qrc = join(webFolder, 'web.qrc');
const pages = pagesOf(qrc);
const shipped = readdirSync(webFolder).filter((f) => f !== 'web.qrc');
const read = (file) => readFileSync(join(webFolder, file), 'utf8');

describe('the files the server serves', () => {
    test('every file of the page is listed, and every listed file exists', () => {
        const listed = [...pages.entries()].filter(([path]) => path !== '/').map(([, file]) => file);
        for (const file of shipped)
            assert.ok(listed.includes(join(webFolder, file)), `${file} is not in web.qrc`);
        for (const file of listed)
            assert.ok(existsSync(file), `web.qrc lists ${file}, which is missing`);
        assert.equal(pages.get('/'), join(webFolder, 'index.html'));
        assert.ok(pages.has('/bell.wav') && pages.has('/icon.svg'));
    });

    test('every module the page imports is listed', () => {
        for (const file of shipped.filter((f) => f.endsWith('.mjs'))) {
            for (const [, imported] of read(file).matchAll(/from '\.\/([^']+)'/g))
                assert.ok(pages.has('/' + imported), `${file} imports ${imported}, which is not served`);
        }
    });

    test('the page holds no inline script, style or handler, and loads nothing from elsewhere', () => {
        const html = read('index.html');
        assert.doesNotMatch(html, /<script(?![^>]*\ssrc=)[^>]*>/, 'inline script');
        assert.doesNotMatch(html, /<style/, 'inline style sheet');
        assert.doesNotMatch(html, /\sstyle=/, 'style attribute');
        assert.doesNotMatch(html, /\son[a-z]+=/, 'event handler attribute');
        for (const file of shipped.filter((f) => /\.(html|css|mjs)$/.test(f)))
            assert.doesNotMatch(read(file), /(https?:)?\/\/[a-z0-9.-]+\.[a-z]{2,}\//i, `${file} names another site`);
    });

    test('no module turns text into markup or code', () => {
        const forbidden = /\.innerHTML|\.outerHTML|insertAdjacentHTML|document\.write|\beval\(|new Function\(|setTimeout\(['"`]/;
        for (const file of shipped.filter((f) => f.endsWith('.mjs')))
            assert.doesNotMatch(read(file), forbidden, file);
    });
});
