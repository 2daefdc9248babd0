#!/usr/bin/python3
"""Prints what a screen reader hears: the events of the given types on the
accessibility bus, one a line, as they come:

    event-type [role] "name" detail1=N "any_data"

First it prints "listening", once the registry knows of the listener, so a
caller knows when what it does next is heard. It stops by itself after
SECONDS, or when ended. The bus is the one of the session in
DBUS_SESSION_BUS_ADDRESS (or the one in AT_SPI_BUS_ADDRESS when set). Exit
status 0 when it listened for the whole time, 3 when the registry refused the
listener; with no accessibility bus at all the library aborts it at once.
"""

import sys

import pyatspi
from gi.repository import GLib

# The shared quoting lives beside this script; compiling it would leave a
# cache folder in the source tree.
sys.dont_write_bytecode = True
from atspi_tree import quoted  # noqa: E402


def describe(event):
    try:
        source = "[" + event.source.getRoleName() + "] " + quoted(event.source.name)
    except Exception:  # the source went away before it could be asked
        source = "[gone] " + quoted("")
    return "%s %s detail1=%d %s" % (event.type, source, event.detail1, quoted(str(event.any_data)))


def heard(event):
    print(describe(event), flush=True)


def main(argv):
    if len(argv) < 3:
        print("usage: atspi_events.py SECONDS EVENT-TYPE...", file=sys.stderr)
        return 64
    seconds = int(argv[1])
    # The text is the applications' own, whatever the caller's locale.
    sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
    try:
        # The registry has the listener once this returns: it asks the
        # registry and waits for the answer.
        pyatspi.Registry.registerEventListener(heard, *argv[2:])
    except Exception as error:
        print("cannot listen on the accessibility bus: %s" % error, file=sys.stderr)
        return 3
    print("listening", flush=True)
    GLib.timeout_add_seconds(seconds, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
