import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { canEncode, decode, encode, unencodable } from '../../../resources/web/codepage.mjs';

describe('the Windows-1252 check', () => {
    const cases = [
        ['plain ASCII', 'hello, world', []],
        ['Latin-1 letters and the euro sign', 'Café Ä ß € “quoted” – Œ ž Ÿ', []],
        ['the five undefined bytes stand for their C1 controls', '\u0081\u008d\u008f\u0090\u009d', []],
        ['U+0080 is no byte: 0x80 is the euro sign', 'a\u0080b', ['\u0080']],
        ['an emoji is one character', 'hi 😀', ['😀']],
        ['each missing character once, in order', '✓ ok ✗ ✓ 😀 ✗', ['✓', '✗', '😀']],
        ['an invisible one is found too', 'a\u200bb', ['\u200b']],
        ['Greek and CJK', 'Ωμέγα 中', ['Ω', 'μ', 'έ', 'γ', 'α', '中']],
        ['a lone surrogate', 'x\ud800y', ['\ud800']],
    ];
    for (const [name, text, missing] of cases) {
        test(name, () => {
            assert.deepEqual(unencodable(text), missing);
            assert.equal(canEncode(text), missing.length === 0);
        });
    }
});

describe('bytes and text', () => {
    test('every byte survives a decode and an encode', () => {
        const all = Uint8Array.from({ length: 256 }, (_, i) => i);
        const text = decode(all);
        assert.equal(text.length, 256);
        assert.deepEqual(encode(text), all);
    });

    test('the markers are the bytes of the wire', () => {
        assert.deepEqual([...encode('¶Stat¶')], [0xb6, 0x53, 0x74, 0x61, 0x74, 0xb6]);
        assert.deepEqual([...encode('ääWAK3ää')].slice(0, 2), [0xe4, 0xe4]);
        assert.equal(decode(Uint8Array.of(0x80, 0x93, 0x94)), '€“”');
    });

    test('a character the code page lacks goes out as one "?"', () => {
        assert.deepEqual([...encode('a😀✓b')], [0x61, 0x3f, 0x3f, 0x62]);
    });
});
