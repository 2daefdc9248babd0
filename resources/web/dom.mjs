// The one way the page makes an element with text: the text is set as text.

/** A <span> of `className` holding `text`. */
export function textSpan(doc, className, text) {
    const span = doc.createElement('span');
    span.className = className;
    span.textContent = text;
    return span;
}
