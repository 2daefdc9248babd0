// The list of users: each name a button that opens the actions for that
// user beneath it (message, wake up; kick and ban for an operator). The
// list is drawn anew from the roster on every change, and the keyboard
// focus stays on the same control of the same user.

import { textSpan } from './dom.mjs';

export class UserPanel {
    #list;
    #count;
    #actions;
    #open = null; // the name whose actions are shown

    /**
     * `list` is the <ul>, `count` an element that shows how many are there;
     * `actions` holds message, wake, kick and ban, each called with a name.
     */
    constructor(list, count, actions) {
        this.#list = list;
        this.#count = count;
        this.#actions = actions;
        list.addEventListener('click', (event) => this.#clicked(event));
    }

    /** Draws `users` (Roster.list()); `operator` says whether kick and ban are offered. */
    show(users, operator) {
        const doc = this.#list.ownerDocument;
        const focused = this.#focusedControl(doc);
        if (!users.some((u) => u.name === this.#open))
            this.#open = null;
        this.#list.replaceChildren(...users.map((user, i) => this.#row(doc, user, i, operator)));
        this.#count.textContent = users.length === 1 ? '1 user' : `${users.length} users`;
        if (focused)
            this.#restoreFocus(focused);
    }

    #row(doc, user, index, operator) {
        const item = doc.createElement('li');
        const actionsId = `user-actions-${index}`;
        const name = button(doc, 'user', user.name, user.name, 'toggle');
        name.setAttribute('aria-expanded', String(user.name === this.#open));
        name.setAttribute('aria-controls', actionsId);
        if (user.own)
            name.append(textSpan(doc, 'user__tag', '(you)'));
        if (user.operator)
            name.append(textSpan(doc, 'user__tag', 'operator'));
        item.append(name);

        const actions = doc.createElement('div');
        actions.id = actionsId;
        actions.className = 'user-actions';
        actions.setAttribute('role', 'group');
        actions.setAttribute('aria-label', `Actions for ${user.name}`);
        actions.hidden = user.name !== this.#open;
        actions.append(button(doc, '', 'Message', user.name, 'message'),
                       button(doc, '', 'Wake up', user.name, 'wake'));
        if (operator && !user.own) {
            actions.append(button(doc, 'danger', 'Kick', user.name, 'kick'),
                           button(doc, 'danger', 'Ban', user.name, 'ban'));
        }
        item.append(actions);
        return item;
    }

    #clicked(event) {
        const control = event.target.closest('button[data-action]');
        if (!control)
            return;
        const { action, name } = control.dataset;
        if (action === 'toggle') {
            const opening = this.#open !== name;
            this.#open = opening ? name : null;
            for (const other of this.#list.querySelectorAll('button[data-action="toggle"]')) {
                const open = other.dataset.name === this.#open;
                other.setAttribute('aria-expanded', String(open));
                this.#list.ownerDocument.getElementById(other.getAttribute('aria-controls')).hidden = !open;
            }
            return;
        }
        this.#actions[action]?.(name);
    }

    #focusedControl(doc) {
        const active = doc.activeElement;
        if (!active || !this.#list.contains(active))
            return null;
        return { name: active.dataset.name, action: active.dataset.action };
    }

    // The same control of the same user, else that user's name, else the
    // list's first name: the focus never falls back to the top of the page.
    #restoreFocus({ name, action }) {
        const all = [...this.#list.querySelectorAll('button[data-action]')];
        const target = all.find((b) => b.dataset.name === name && b.dataset.action === action)
            ?? all.find((b) => b.dataset.name === name && b.dataset.action === 'toggle')
            ?? all[0];
        target?.focus();
    }
}

function button(doc, className, label, name, action) {
    const b = doc.createElement('button');
    b.type = 'button';
    if (className)
        b.className = className;
    b.dataset.name = name;
    b.dataset.action = action;
    if (action === 'toggle') {
        b.textContent = label;
    } else {
        // Seen: "Kick"; heard: "Kick alice".
        b.append(label, textSpan(doc, 'visually-hidden', ` ${name}`));
    }
    return b;
}
