#!/usr/bin/python3
"""Prints what a screen reader sees of one application: its accessible tree as
the accessibility bus serves it, one node a line, children indented by two
spaces under their parent:

    [role] "name" (description) {state, state} <keys>

The bus is the one of the session in DBUS_SESSION_BUS_ADDRESS (or the one in
AT_SPI_BUS_ADDRESS when set). Exit status 0 when the application was found,
2 when it is not (yet) on the bus, 3 when the bus cannot be read.
"""

import sys

import pyatspi

# Far deeper than any window of ours; a guard against a cycle in a broken tree.
MAX_DEPTH = 40

# The states a screen reader speaks or uses to decide what to speak.
SPOKEN_STATES = (
    ("focused", pyatspi.STATE_FOCUSED),
    ("focusable", pyatspi.STATE_FOCUSABLE),
    ("selected", pyatspi.STATE_SELECTED),
    ("selectable", pyatspi.STATE_SELECTABLE),
    ("checked", pyatspi.STATE_CHECKED),
    ("editable", pyatspi.STATE_EDITABLE),
    ("active", pyatspi.STATE_ACTIVE),
    ("modal", pyatspi.STATE_MODAL),
)


def quoted(text):
    return '"' + (text or "").replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def state_words(node):
    states = node.getState()
    words = [word for word, state in SPOKEN_STATES if states.contains(state)]
    # Qt marks every widget it shows as showing; what is not is worth telling.
    if not states.contains(pyatspi.STATE_SHOWING):
        words.append("invisible")
    if not states.contains(pyatspi.STATE_ENABLED):
        words.append("disabled")
    return words


def key_bindings(node):
    """The keys a screen reader announces for the node's actions (a menu's
    mnemonic, a button's shortcut), as the toolkit gives them."""
    try:
        actions = node.queryAction()
    except NotImplementedError:
        return []
    keys = []
    for index in range(actions.nActions):
        binding = actions.getKeyBinding(index)
        if binding and binding not in keys:
            keys.append(binding)
    return keys


def describe(node):
    line = "[" + node.getRoleName() + "] " + quoted(node.name)
    if node.description:
        line += " (" + node.description + ")"
    words = state_words(node)
    if words:
        line += " {" + ", ".join(words) + "}"
    keys = key_bindings(node)
    if keys:
        line += " <" + ", ".join(keys) + ">"
    return line


def walk(node, depth, out):
    out.append("  " * depth + describe(node))
    if depth >= MAX_DEPTH:
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, depth + 1, out)


def main(argv):
    if len(argv) != 2:
        print("usage: atspi_tree.py APPLICATION-NAME", file=sys.stderr)
        return 64
    wanted = argv[1]
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        names = []
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is None:
                continue
            names.append(application.name)
            if application.name == wanted:
                lines = []
                walk(application, 0, lines)
                print("\n".join(lines))
                return 0
    except Exception as error:  # the bus or the application went away mid-walk
        print("cannot read the accessibility bus: %s" % error, file=sys.stderr)
        return 3
    print("%s is not on the accessibility bus; there are: %s" % (quoted(wanted), ", ".join(map(quoted, names))),
          file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
