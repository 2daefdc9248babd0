#!/usr/bin/python3
"""Runs the screen reader with its debug log on standard output, one line at
a time, so a test reads what it says as it says it. (Given a log file, it
writes through a buffer of some kilobytes, and the last things said stay in
it.) Arguments are the screen reader's own."""

import runpy
import sys

sys.stdout.reconfigure(line_buffering=True, errors="backslashreplace")

from orca import debug  # noqa: E402  (the same module the program uses)

debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = sys.stdout
sys.argv = ["orca"] + sys.argv[1:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
