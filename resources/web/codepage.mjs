// Windows-1252, the code page of every byte the chat server sends and keeps.
//
// The page works in Unicode; the server converts each frame between UTF-8
// and this code page at its edge. A character the code page lacks would
// reach the others as "?", so the page refuses such a line before it is
// sent and names the characters (the server refuses it as well).
//
// The five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) stand
// for the C1 controls of the same value, so every byte has a character and
// every character below U+0100 outside 80..9F is its own byte.

// Bytes 80..9F: the only range where the code page differs from Latin-1.
const HIGH_RANGE = [
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
    0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
    0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
    0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
];

const BYTE_OF = new Map(HIGH_RANGE.map((codePoint, i) => [codePoint, 0x80 + i]));

// The byte of one character, or -1 when the code page lacks it.
function byteOf(codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xa0 && codePoint <= 0xff))
        return codePoint;
    return BYTE_OF.get(codePoint) ?? -1;
}

/** True when every character of `text` has a byte of its own. */
export function canEncode(text) {
    for (const c of text) {
        if (byteOf(c.codePointAt(0)) < 0)
            return false;
    }
    return true;
}

/**
 * The characters of `text` the code page lacks, each once, in the order
 * they first appear. A character beyond U+FFFF (an emoji) is one entry.
 */
export function unencodable(text) {
    const missing = [];
    for (const c of text) {
        if (byteOf(c.codePointAt(0)) < 0 && !missing.includes(c))
            missing.push(c);
    }
    return missing;
}

/** The bytes of `text`; a character the code page lacks becomes "?". */
export function encode(text) {
    const bytes = [];
    for (const c of text) {
        const b = byteOf(c.codePointAt(0));
        bytes.push(b < 0 ? 0x3f : b);
    }
    return Uint8Array.from(bytes);
}

/** The text of `bytes`: every byte is one character. */
export function decode(bytes) {
    let text = '';
    for (const b of bytes)
        text += String.fromCharCode(b >= 0x80 && b < 0xa0 ? HIGH_RANGE[b - 0x80] : b);
    return text;
}
