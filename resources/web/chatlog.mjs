// The chat as the page shows it: one element per line, in a log that
// screen readers announce as new lines arrive (role "log"). Every text that
// came from the server is set as text, never parsed as HTML.

import { textSpan } from './dom.mjs';

// The lines the page keeps; older ones leave, so a page left open for weeks
// stays as quick as a new one.
export const MaxChatLines = 2000;
// Within this many pixels of the end, the list follows new lines; further up
// the reader is reading back and the list stays where it is.
const FollowSlackPx = 48;

export class ChatLog {
    #list;

    /** `list` is the element of role "log" that holds the lines. */
    constructor(list) {
        this.#list = list;
    }

    /** Appends one line of the session's "line" event. */
    append(line) {
        const list = this.#list;
        const following = list.scrollHeight - list.scrollTop - list.clientHeight <= FollowSlackPx;
        list.append(renderLine(list.ownerDocument, line));
        while (list.childElementCount > MaxChatLines)
            list.firstElementChild.remove();
        if (following)
            list.scrollTop = list.scrollHeight;
    }

    clear() {
        this.#list.replaceChildren();
    }
}

/** One element for a line: { role, text, speaker?, earlier? }. */
export function renderLine(doc, line) {
    const item = doc.createElement('div');
    item.className = `line line--${line.role}`;
    if (line.earlier) {
        item.classList.add('line--earlier');
        // The space keeps the badge a word of its own when the line is read out.
        item.append(textSpan(doc, 'line__badge', `earlier ${line.earlier}`), ' ');
    }
    if (line.role === 'private' || line.role === 'private-sent')
        item.append(textSpan(doc, 'line__badge', 'private'), ' ');
    if (line.speaker != null) {
        item.append(textSpan(doc, 'line__speaker', `<${line.speaker}>`), ` ${line.text}`);
    } else {
        item.append(line.text);
    }
    return item;
}
