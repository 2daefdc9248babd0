"""A desktop of the test's own with a real screen reader listening to it: an
X server in memory with a window manager, a session bus with the
accessibility bus and its registry, the speech server speaking into ALSA's
null device, and the screen reader itself, whose debug log says each thing
it speaks as a "SPEECH OUTPUT" line. Programs started with env() are read by
it; keys sent with key() reach it as a user's keys do.

Everything runs inside the PID, network and mount namespaces the test was
started in (see run-in-namespaces), so the screen reader's check for another
copy of itself sees only this one, the programs' fixed ports are the test's
alone, and whatever is left when the test ends is ended by the kernel with
the namespace. The rig still ends each process itself, the last started
first.
"""

import contextlib
import os
import queue
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

# Far longer than anything here takes, even on a loaded machine.
WAIT_SECONDS = 30
# How long the screen reader is quiet once it has said what a key led to.
QUIET_SECONDS = 0.4
# How long a process gets to end on SIGTERM before it is killed.
STOP_SECONDS = 10

HERE = os.path.dirname(os.path.abspath(__file__))
# "SPEECH OUTPUT: 'text'" and the voice it was said in, if it is named.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?(?:\{.*\})?$")

SESSION_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# No sound card here: the speech server writes to ALSA's null device, or it
# waits for a device forever and the screen reader gives up at start.
SPEECH_CONFIG = """AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
"""


def find_tool(name):
    for folder in (None, "/usr/libexec", "/usr/lib/at-spi2-core"):
        found = shutil.which(name, path=folder)
        if found:
            return found
    return None


def missing_tools():
    """What this machine lacks to run the rig, by package."""
    needed = {
        "Xvfb": "xvfb", "openbox": "openbox", "xdotool": "xdotool", "dbus-daemon": "dbus-daemon",
        "dbus-send": "dbus-bin", "at-spi-bus-launcher": "at-spi2-core", "at-spi2-registryd": "at-spi2-core",
        "speech-dispatcher": "speech-dispatcher", "orca": "orca",
    }
    missing = sorted({package for tool, package in needed.items() if not find_tool(tool)})
    if not os.path.exists("/usr/lib/speech-dispatcher-modules/sd_espeak-ng"):
        missing.append("speech-dispatcher-espeak-ng")
    return missing


def wait_until(condition, seconds=WAIT_SECONDS, step=0.05):
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(step)


class Speech:
    """What the screen reader says, line by line as it says it."""

    def __init__(self, stream, transcript_path):
        self._lines = queue.Queue()
        self.spoken = []  # everything said so far
        self._stream = stream
        self._transcript = open(transcript_path, "w", encoding="utf-8")
        self._reader = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._reader.start()

    def _read(self, stream):
        try:
            for raw in stream:
                line = raw.decode("utf-8", "backslashreplace").rstrip("\n")
                self._transcript.write(line + "\n")
                self._transcript.flush()
                match = SPOKEN.search(line)
                if match:
                    self._lines.put(match.group(1))
        except (OSError, ValueError):  # the rig closed the stream at its end
            pass
        self._lines.put(None)

    def _drain(self, timeout):
        try:
            said = self._lines.get(timeout=timeout)
        except queue.Empty:
            return False
        if said is None:
            raise AssertionError("the screen reader ended")
        self.spoken.append(said)
        return True

    def mark(self):
        """Where the speech stands now: what comes after it is new."""
        while self._drain(0):
            pass
        return len(self.spoken)

    def since(self, mark):
        self.mark()
        return self.spoken[mark:]

    def wait_for(self, pattern, mark, seconds=WAIT_SECONDS):
        """The first thing said since `mark` that matches `pattern` (a regular
        expression searched in it), waiting for it as long as `seconds`."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + seconds
        checked = mark
        while True:
            for index in range(checked, len(self.spoken)):
                if expression.search(self.spoken[index]):
                    return self.spoken[index]
            checked = len(self.spoken)
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("never said /%s/; said since: %r" % (pattern, self.spoken[mark:]))
            self._drain(min(left, 0.2))

    def wait_for_answer(self, mark, key, seconds):
        """Waits until the echo of `key` is said after `mark` and then
        something else (what the key led to), and until the screen reader
        has been quiet a moment after it; True when it answered."""
        deadline = time.monotonic() + seconds
        echoed = None
        answered = False
        while True:
            if echoed is None:
                echoed = next((i for i in range(mark, len(self.spoken)) if self.spoken[i] == key + " "), None)
            if echoed is not None and not answered:
                answered = any(not said.endswith(" ") for said in self.spoken[echoed + 1:])
            left = deadline - time.monotonic()
            if left <= 0:
                return answered
            # Quiet for QUIET_SECONDS once answered: its description is said too.
            if not self._drain(min(left, QUIET_SECONDS if answered else 0.2)) and answered:
                return True

    def reads(self, stream):
        return stream is self._stream

    def close(self):
        # Closing the stream while the reader waits in it would wait for a
        # line that may never come: once the output has ended, the reader
        # ends; otherwise the stream is left to the process's end.
        self._reader.join(STOP_SECONDS)
        if not self._reader.is_alive():
            self._stream.close()
            self._transcript.close()


class Desktop:
    def __init__(self, transcript_path):
        self.folder = tempfile.mkdtemp(prefix="orca-desktop-")
        os.chmod(self.folder, 0o700)
        self._processes = []
        self._logs = []
        self._transcript_path = transcript_path
        self.speech = None
        self.environment = dict(os.environ)
        for name in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            self.environment.pop(name, None)
        home = os.path.join(self.folder, "home")
        os.makedirs(os.path.join(home, ".config", "speech-dispatcher"))
        with open(os.path.join(home, ".config", "speech-dispatcher", "speechd.conf"), "w") as config:
            config.write(SPEECH_CONFIG)
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.environment.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "GTK_MODULES": "gail:atk-bridge",
            "NO_AT_BRIDGE": "0",
        })

    def start(self):
        self._start_display()
        self._start_buses()
        self._start_screen_reader()

    def _open_log(self, name):
        log = open(os.path.join(self.folder, name), "wb")
        self._logs.append(log)
        return log

    def _spawn(self, arguments, log_name, **options):
        log = self._open_log(log_name)
        process = subprocess.Popen(arguments, env=self.environment, stdin=subprocess.DEVNULL,
                                   stdout=options.pop("stdout", log), stderr=log, **options)
        self._processes.append(process)
        return process

    def _start_display(self):
        reader, writer = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                    "xvfb.log", pass_fds=(writer,))
        os.close(writer)
        number = b""
        with os.fdopen(reader, "rb") as named:
            while not number.endswith(b"\n"):
                chunk = named.read(1)
                if not chunk:
                    raise AssertionError("Xvfb named no display: " + self.log("xvfb.log"))
                number += chunk
        self.environment["DISPLAY"] = ":" + number.decode().strip()
        self._spawn(["openbox"], "openbox.log")
        if not wait_until(lambda: b"window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])):
            raise AssertionError("no window manager: " + self.log("openbox.log"))

    def _start_buses(self):
        config = os.path.join(self.folder, "session.conf")
        with open(config, "w") as out:
            out.write(SESSION_BUS_CONFIG % self.folder)
        bus = self._spawn(["dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + config],
                          "session-bus.log", stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise AssertionError("the session bus named no address: " + self.log("session-bus.log"))
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = address
        self._spawn([find_tool("at-spi-bus-launcher"), "--launch-immediately"], "bus-launcher.log")
        if not wait_until(lambda: self._bus_call("--session", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")):
            raise AssertionError("the accessibility bus never came: " + self.log("bus-launcher.log"))
        self._spawn([find_tool("at-spi2-registryd")], "registry.log")
        atspi = self._bus_call("--session", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        address = re.search(rb'string "([^"]+)"', atspi).group(1).decode()
        if not wait_until(lambda: b"true" in self._bus_call(
                "--bus=" + address, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.atspi.Registry")):
            raise AssertionError("the registry never came onto the accessibility bus: " + self.log("registry.log"))

    def _start_screen_reader(self):
        reader = self._spawn(["/usr/bin/python3", os.path.join(HERE, "orca_live.py")], "orca-errors.log",
                             stdout=subprocess.PIPE)
        self.speech = Speech(reader.stdout, self._transcript_path)
        self.speech.wait_for(r"^Screen reader on\.$", 0)

    def _bus_call(self, bus, destination, path, method, *arguments):
        completed = subprocess.run(["dbus-send", bus, "--print-reply", "--dest=" + destination, path, method,
                                    *arguments], env=self.environment, capture_output=True, timeout=WAIT_SECONDS)
        return completed.stdout if completed.returncode == 0 else b""

    def _run(self, arguments):
        return subprocess.run(arguments, env=self.environment, capture_output=True, timeout=WAIT_SECONDS).stdout

    def log(self, name):
        try:
            with open(os.path.join(self.folder, name), "rb") as log:
                return log.read().decode("utf-8", "backslashreplace")[-2000:]
        except OSError:
            return "(no log)"

    def program_env(self, **extra):
        """The environment of one of our programs on this desktop: served to
        the accessibility bus as a screen reader's session asks."""
        environment = dict(self.environment)
        environment.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                            "QT_ACCESSIBILITY": "1"})
        environment.update(extra)
        return environment

    def start_program(self, arguments, folder, log_name, **extra):
        log = self._open_log(log_name)
        # Each program's copy check lives in its own TMPDIR.
        copies = tempfile.mkdtemp(prefix="copies-", dir=self.folder)
        process = subprocess.Popen(arguments, cwd=folder, env=self.program_env(TMPDIR=copies, **extra),
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self._processes.append(process)
        return process

    def activate(self, caption):
        """Brings the window captioned exactly `caption` to the front, as a
        user switching to it does."""
        found = wait_until(lambda: self._run(["xdotool", "search", "--onlyvisible", "--name",
                                              "^%s$" % re.escape(caption)]).split())
        if not found:
            raise AssertionError("no window captioned %r" % caption)
        self._run(["xdotool", "windowactivate", "--sync", found[0].decode()])

    def key(self, *keys):
        """Keys pressed and released one after another, as a user types them."""
        for key in keys:
            self._run(["xdotool", "key", "--clearmodifiers", key])

    @contextlib.contextmanager
    def holding(self, modifier):
        """`modifier` held down for the keys pressed meanwhile with
        key_held(), and released at the end: a screen reader judges a
        key by the modifiers still down when the program's answer comes."""
        self._run(["xdotool", "keydown", "--clearmodifiers", modifier])
        try:
            yield
        finally:
            self._run(["xdotool", "keyup", modifier])

    def key_held(self, key):
        self._run(["xdotool", "key", key])

    def click(self, caption, x, y):
        """A click at (x, y) inside the window captioned exactly `caption`.

        Only where keys cannot do it here: the screen reader grabs each key
        while it is down, and a menu that Qt opens from a key loses the
        keyboard to that grab and closes again at once."""
        found = wait_until(lambda: self._run(["xdotool", "search", "--onlyvisible", "--name",
                                              "^%s$" % re.escape(caption)]).split())
        if not found:
            raise AssertionError("no window captioned %r" % caption)
        self._run(["xdotool", "mousemove", "--sync", "--window", found[0].decode(), str(x), str(y), "click", "1"])

    def type(self, text):
        self._run(["xdotool", "type", "--clearmodifiers", "--delay", "30", text])

    def stop_process(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(STOP_SECONDS)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(STOP_SECONDS)
        # The screen reader's output is the speech's to close (see
        # Speech.close); another pipe has no reader left.
        for stream in (process.stdout, process.stderr):
            if stream and not (self.speech and self.speech.reads(stream)):
                stream.close()

    def stop(self):
        while self._processes:
            self.stop_process(self._processes.pop())
        # The speech server starts its synthesiser and detaches from the
        # screen reader, keeping its output: it is ended with the namespace,
        # or here by its id, which ends the screen reader's output too.
        for pid in self._stragglers():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if self.speech:
            self.speech.close()
        for log in self._logs:
            log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    @staticmethod
    def _stragglers():
        """Processes of this namespace that are not the test itself: only
        when the test is the namespace's first process, never elsewhere."""
        if os.getpid() != 1:
            return []
        return [int(name) for name in os.listdir("/proc") if name.isdigit() and int(name) != 1]
