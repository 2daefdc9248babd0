// Who is in the room, as the server's lines tell it: the "Current Users"
// reply, joins, leaves, renames, operator lines and kicks. It is the
// knowledge any client of the protocol can build, no more: who was an
// operator before this page joined is not said by the server, so an
// operator is known as one from the moment status is granted in view.

import { ConnectingName, nameKey } from './protocol.mjs';

export class Roster {
    // Key (the name as the server compares it) → { name, operator }.
    #users = new Map();
    #ownName = '';

    get ownName() {
        return this.#ownName;
    }

    /** Forgets everyone; `ownName` is the name this page has asked for. */
    reset(ownName) {
        this.#users.clear();
        this.#ownName = ownName;
    }

    has(name) {
        return this.#users.has(nameKey(name));
    }

    isOperator(name) {
        return this.#users.get(nameKey(name))?.operator ?? false;
    }

    get ownOperator() {
        return this.isOperator(this.#ownName);
    }

    /** Own operator status, from "¶Op4U¶" and "¶DeOp¶". */
    setOwnOperator(operator) {
        const own = this.#users.get(nameKey(this.#ownName));
        if (own)
            own.operator = operator;
    }

    /**
     * Applies one status event of parseStatus(); true when the list changed.
     * The "Current Users" reply replaces the list but keeps what is known of
     * operators who are still there.
     */
    apply(status) {
        switch (status.event) {
        case 'users':
            return this.#replace(status.names);
        case 'joined':
            return this.#add(status.name);
        case 'left':
        case 'kicked':
        case 'banned':
            // A kick's own line comes after the leave line; either removes.
            return this.#users.delete(nameKey(status.name));
        case 'renamed':
            return this.#rename(status.name, status.to);
        case 'op-given':
        case 'op-lost':
            return this.#setOperator(status.name, status.event === 'op-given');
        default:
            return false;
        }
    }

    /** Everyone, sorted by name as the server compares names. */
    list() {
        const own = nameKey(this.#ownName);
        return [...this.#users.entries()]
            .sort(([a], [b]) => a.localeCompare(b))
            .map(([key, user]) => ({ name: user.name, operator: user.operator, own: key === own }));
    }

    #replace(names) {
        const before = this.#users;
        this.#users = new Map();
        // A slot without a name yet is listed as "Connecting": not a user.
        for (const name of names.filter((n) => n !== ConnectingName)) {
            const key = nameKey(name);
            this.#users.set(key, { name, operator: before.get(key)?.operator ?? false });
        }
        return true;
    }

    #add(name) {
        const key = nameKey(name);
        if (this.#users.get(key)?.name === name)
            return false;
        this.#users.set(key, { name, operator: false });
        return true;
    }

    #rename(from, to) {
        const fromKey = nameKey(from);
        const user = this.#users.get(fromKey);
        if (fromKey === nameKey(this.#ownName))
            this.#ownName = to;
        this.#users.delete(fromKey);
        this.#users.set(nameKey(to), { name: to, operator: user?.operator ?? false });
        return true;
    }

    #setOperator(name, operator) {
        const user = this.#users.get(nameKey(name));
        if (!user || user.operator === operator)
            return false;
        user.operator = operator;
        return true;
    }
}
