#!/usr/bin/python3
"""Both programs as a blind user hears them: the real screen reader (Orca)
listening to the real parlino-server and parlino on a desktop of the test's
own, driven by keys as a user drives them, with users of the chat on
loopback. What is asserted is what the screen reader says: its "SPEECH
OUTPUT" lines, which tst_e2e_orca-speech.log keeps in full.

Run through run-in-namespaces (ctest does); PARLINO_BIN_DIR names the
programs' folder.
"""

import faulthandler
import os
import re
import socket
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orcarig  # noqa: E402

BIN = os.environ.get("PARLINO_BIN_DIR", "")
# The chat port: the namespace is the test's own, so the usual one is free.
CHAT_PORT = 1001
# The most Tabs a walk to a control takes in either window.
MAX_TABS = 30
# A reply from a program on loopback, or its silence: far longer than either.
SOCKET_SECONDS = 10
# Operators stay off while the password is the one every copy ships with.
OPERATOR_PASSWORD = "Sesame42"
# Where the client window's File menu stands in it.
FILE_MENU = (16, 10)
# The whole run, far longer than it takes even under the sanitizers, and
# shorter than CTest's bound: a run that hangs ends with every thread's
# stack, and the namespace ends whatever it started.
RUN_SECONDS = 540


def lines(*fields):
    return ("\r\n".join(fields) + "\r\n").encode("cp1252")


def server_settings(folder):
    """servcfg.cfg: started at once without the port prompt, operators on,
    silent."""
    sound = os.path.join(BIN, "parlinobells.wav")
    return lines("0", "0", "1", "8421504", "8", "1", "0", folder, "0", OPERATOR_PASSWORD, str(CHAT_PORT), "0", "3", sound,
                 "", "16777215", "255", "0", "16777215", "0", "0", "16711680", "16777215", "8421504")


def client_settings(folder, name, mode="Client", address="127.0.0.1"):
    """setup.cfg: connecting to `address`, silent, no splash."""
    sound = os.path.join(BIN, "parlinobells.wav")
    return lines(folder, "0", "0", "0", mode, address, name, "0", folder, "0", "Rosewind", str(CHAT_PORT), folder,
                 "3", sound, "0", "", "16777215", "16711680", "255", "32768", "0", "8421504", "0", "0", "16777215",
                 "0", "0", "1")


class ChatUser:
    """A user of the chat on the wire, as another client would be."""

    def __init__(self, name, port=CHAT_PORT):
        self.name = name
        self.received = b""
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=SOCKET_SECONDS)
        self.wait_for(b"\xb6Stat\xb6")
        self.send("/nick " + name)
        self.wait_for(b"Current Users")

    def send(self, text):
        self.socket.sendall(text.encode("cp1252"))
        # The server reads whatever one read returns as one message.
        time.sleep(0.2)

    def wait_for(self, data, seconds=SOCKET_SECONDS):
        deadline = time.monotonic() + seconds
        while data not in self.received:
            self.socket.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                chunk = self.socket.recv(65536)
            except socket.timeout:
                raise AssertionError("%s never received %r; got %r" % (self.name, data, self.received[-300:]))
            if not chunk:
                raise AssertionError("%s was disconnected waiting for %r" % (self.name, data))
            self.received += chunk

    def close(self):
        self.socket.close()


class ScreenReaderTest(unittest.TestCase):
    desktop = None

    @classmethod
    def setUpClass(cls):
        missing = orcarig.missing_tools()
        if missing:
            raise unittest.SkipTest("not installed: " + ", ".join(missing))
        cls.desktop = orcarig.Desktop(os.path.abspath("tst_e2e_orca-speech.log"))
        try:
            cls.desktop.start()
        except BaseException:
            cls.desktop.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.desktop:
            cls.desktop.stop()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="work-", dir=self.desktop.folder)
        self.speech = self.desktop.speech
        self.users = []

    def tearDown(self):
        for user in self.users:
            user.close()

    def say_since(self, mark):
        return " | ".join(self.speech.since(mark))

    def heard(self, pattern, mark, seconds=orcarig.WAIT_SECONDS):
        return self.speech.wait_for(pattern, mark, seconds)

    def said_after(self, pattern, mark):
        """What the screen reader said next after the first thing since
        `mark` that matches `pattern`: how it reads a field it names."""
        named = self.heard(pattern, mark)
        return self.speech.wait_for(r"", self.speech.spoken.index(named, mark) + 1)

    def assert_never_said(self, pattern, mark):
        said = self.speech.since(mark)
        self.assertFalse([line for line in said if re.search(pattern, line)], said)

    def tab_to(self, pattern, key="Tab"):
        """Presses Tab until the screen reader names what `pattern` matches."""
        walked = self.speech.mark()
        for _ in range(MAX_TABS):
            mark = self.speech.mark()
            self.desktop.key(key)
            # What has the focus now is said after the key's echo.
            self.speech.wait_for_answer(mark, key.lower().replace("shift+", "left shift "), seconds=5)
            for said in self.speech.spoken[mark:]:
                if re.search(pattern, said):
                    return said
        raise AssertionError("Tab never reached /%s/: %s" % (pattern, self.say_since(walked)))

    def join(self, name):
        user = ChatUser(name)
        self.users.append(user)
        return user

    def start_server(self):
        with open(os.path.join(self.folder, "servcfg.cfg"), "wb") as settings:
            settings.write(server_settings(self.folder))
        mark = self.speech.mark()
        server = self.desktop.start_program([os.path.join(BIN, "parlino-server")], self.folder, "server.log")
        self.heard(r"^Message text", mark)
        return server

    # ------------------------------------------------------------ the server

    def test_server_window(self):
        server = self.start_server()
        try:
            mark = self.speech.mark()
            alice = self.join("alice")
            self.join("bob")
            carol = self.join("carol")
            alice.send("/op " + OPERATOR_PASSWORD)
            self.heard(r"carol Has Joined", mark)
            self.heard(r"alice .*Operator", mark)

            mark = self.speech.mark()
            carol.send("Is anyone reading the first line?")
            self.heard(r"^carol says Is anyone reading the first line\?", mark)
            alice.send("/msg server psst, a private word")
            self.heard(r"alice.*psst, a private word", mark)
            print("server, chat:", self.say_since(mark))

            # Into the user list: it says whose name the focus is on.
            self.desktop.activate("Parlino Server")
            mark = self.speech.mark()
            self.tab_to(r"^Users")
            self.heard(r"^(alice, operator|bob|carol)\b", mark)
            mark = self.speech.mark()
            self.desktop.key("Home")
            self.heard(r"^alice, operator", mark)
            self.desktop.key("Down")
            self.heard(r"^bob", mark)
            print("server, users:", self.say_since(mark))

            # Op: the focus takes Deop's place, never Ban's, and the
            # result is said.
            mark = self.speech.mark()
            self.tab_to(r"^Op push button")
            self.desktop.key("space")
            self.heard(r"^Deop push button", mark)
            self.heard(r"bob Has Been Given Operator Status", mark)
            print("server, op:", self.say_since(mark))

            # Kick: the focus stays on Kick, and the kick is said.
            mark = self.speech.mark()
            self.tab_to(r"^Kick push button", key="shift+Tab")
            self.desktop.key("space")
            self.heard(r"bob.*Kicked", mark)
            print("server, kick:", self.say_since(mark))

            # Ban carol, then lift the ban in "Banned Users".
            mark = self.speech.mark()
            self.tab_to(r"^Users", key="shift+Tab")
            self.desktop.key("End")
            self.heard(r"^carol", mark)
            self.tab_to(r"^Ban push button")
            self.desktop.key("space")
            self.heard(r"carol.*Banned", mark)
            print("server, ban:", self.say_since(mark))
            mark = self.speech.mark()
            self.tab_to(r"^Unban push button")
            self.desktop.key("space")
            self.heard(r"carol - 127\.0\.0\.1", mark)
            self.tab_to(r"^Unban push button")
            self.desktop.key("space")
            self.heard(r"^Unbanned carol - 127\.0\.0\.1", mark)
            print("server, unban:", self.say_since(mark))
            self.desktop.key("Escape")

            # Hide Users: the focus goes to the button that shows them again.
            mark = self.speech.mark()
            self.tab_to(r"^Hide Users push button")
            self.desktop.key("space")
            self.heard(r"^Show Users push button", mark)
            self.heard(r"^Users hidden", mark)
            print("server, hide users:", self.say_since(mark))

            # The options: each pre-filled field read whole, the password
            # never, nothing said of a selection Tab leaves behind; the
            # start position's group is entered on its checked option,
            # "None".
            mark = self.speech.mark()
            self.tab_to(r"^Options push button")
            self.desktop.key("space")
            self.heard(r"Server Options", mark)
            mark = self.speech.mark()
            self.tab_to(r"^Operators password text")
            self.tab_to(r"^Port :  text")
            self.assertRegex(self.said_after(r"^Port :  text", mark), r"^%d selected\.$" % CHAT_PORT)
            self.tab_to(r"^User Limit :  text")
            self.assertRegex(self.said_after(r"^User Limit :  text", mark), r"^8 selected\.$")
            self.tab_to(r"radio button|^(Top Right|Center|None)\.")
            self.heard(r"^None", mark)
            self.assert_never_said(r"unselected|" + OPERATOR_PASSWORD, mark)
            print("server, options:", self.say_since(mark))
            self.desktop.key("Escape")
        finally:
            self.desktop.stop_process(server)

    # ------------------------------------------------------------ the client

    def start_client(self, name, **settings):
        folder = tempfile.mkdtemp(prefix="client-", dir=self.folder)
        with open(os.path.join(folder, "setup.cfg"), "wb") as out:
            out.write(client_settings(folder, name, **settings))
        mark = self.speech.mark()
        client = self.desktop.start_program([os.path.join(BIN, "parlino")], folder, "client-%s.log" % name)
        self.heard(r"^Message text", mark)
        return client

    def test_client_window(self):
        server = self.start_server()
        client = self.start_client("dave")
        try:
            # The options: the port read whole, the start position's group
            # entered on its checked option.
            self.desktop.activate("Parlino")
            mark = self.speech.mark()
            self.tab_to(r"^Options push button")
            self.desktop.key("space")
            self.heard(r"Parlino Options", mark)
            self.tab_to(r"^Port text")
            self.assertRegex(self.said_after(r"^Port text", mark), r"^%d selected\.$" % CHAT_PORT)
            print("client, options:", self.say_since(mark))
            mark = self.speech.mark()
            self.tab_to(r"radio button")
            self.assert_never_said(r"unselected", mark)
            print("client, radio:", self.say_since(mark))
            mark = self.speech.mark()
            self.desktop.key("Escape")
            self.heard(r"Options push button", mark)

            # The connect dialog, from the File menu: the address read whole.
            mark = self.speech.mark()
            self.desktop.click("Parlino", *FILE_MENU)
            self.desktop.key("c")
            self.heard(r"^Connect As\.\.\. dialog", mark)
            self.tab_to(r"^I\.P\. text")
            self.assertRegex(self.said_after(r"^I\.P\. text", mark), r"^127\.0\.0\.1 selected\.$")
            print("client, connect dialog:", self.say_since(mark))
            mark = self.speech.mark()
            self.desktop.key("Escape")
            self.heard(r"push button", mark)

            # A line typed into "Message" and entered again with Tab is
            # read whole; Ctrl+Right to its end reads the last word, and
            # the program goes on answering.
            mark = self.speech.mark()
            self.tab_to(r"^Message text")
            self.desktop.type("see you there")
            self.tab_to(r"^Chat read only text")
            back = self.speech.mark()
            self.tab_to(r"^Message text", key="shift+Tab")
            self.assertRegex(self.said_after(r"^Message text", back), r"^see you there selected\.$")
            self.desktop.key("End")
            with self.desktop.holding("ctrl"):
                self.desktop.key_held("Left")
                self.heard(r"^there", mark)
                later = self.speech.mark()
                self.desktop.key_held("Right")
                self.heard(r"^there", later)
            self.desktop.key("ctrl+a", "BackSpace")
            self.tab_to(r"^Chat read only text")
            print("client, message line:", self.say_since(mark))

            mark = self.speech.mark()
            self.tab_to(r"^Connect push button")
            self.desktop.key("space")
            # Connected: the focus stays on the place of Connect.
            self.heard(r"^Disconnect push button", mark)
            self.heard(r"Session Started At", mark)
            print("client, connected:", self.say_since(mark))

            mark = self.speech.mark()
            alice = self.join("alice")
            alice.send("hello dave")
            self.heard(r"alice says hello dave", mark)
            alice.send("/msg dave a word for you")
            self.heard(r"a word for you", mark)
            # Said once: the server in the back says nothing of it.
            chat = self.speech.since(mark)
            self.assertEqual(sum("alice says hello dave" in said for said in chat), 1, chat)
            print("client, chat:", self.say_since(mark))

            mark = self.speech.mark()
            self.desktop.key("space")
            self.heard(r"^Connect push button", mark)
            self.heard(r"Disconnected", mark)
            print("client, disconnect:", self.say_since(mark))
        finally:
            self.desktop.stop_process(client)
            self.desktop.stop_process(server)
    # ------------------------------------------------------------ the game

    def test_game(self):
        # The other player: a peer that takes the chat connection, names
        # itself, and plays the game's side of the invited player.
        listener = socket.create_server(("127.0.0.1", CHAT_PORT))
        listener.settimeout(SOCKET_SECONDS)
        client = self.start_client("dave")
        try:
            self.desktop.activate("Parlino")
            mark = self.speech.mark()
            self.tab_to(r"^Connect push button")
            self.desktop.key("space")
            chat, _ = listener.accept()
            chat.settimeout(SOCKET_SECONDS)
            chat.sendall("\xa5/nick bob".encode("cp1252"))
            self.heard(r"Remote Changed Name To bob", mark)

            # The invitation, typed where the chat is typed.
            self.tab_to(r"^Message text")
            mark = self.speech.mark()
            self.desktop.type("/tttz0r")
            self.desktop.key("Return")
            invitation = b""
            while b"\xe4\xe4TTT\xe4\xe4" not in invitation:
                invitation += chat.recv(100)
            game = socket.create_connection(("127.0.0.1", 4450), timeout=SOCKET_SECONDS)
            self.assertEqual(game.recv(100), b"HIGHCLIGUY")
            game.sendall(b"HIGHSERGUY")
            self.heard(r"Your Turn First", mark)
            print("game, opening:", self.say_since(mark))

            # A move of this player's: the cell it took and whose turn it is.
            self.desktop.activate("Tic Tac Toe")
            mark = self.speech.mark()
            self.desktop.key("space")
            taken = game.recv(100)
            self.assertTrue(taken.startswith(b"ITOOK:"), taken)
            self.heard(r"^X at row \d, column \d. Remote Players Turn", mark)
            # The other player's move, and the turn back.
            reply = b"5" if taken != b"ITOOK:5" else b"1"
            game.sendall(b"ITOOK:" + reply)
            self.heard(r"^O at row \d, column \d. Your Turn", mark)
            print("game, moves:", self.say_since(mark))

            # Up and Down say the one cell they reach, not its whole row.
            mark = self.speech.mark()
            self.desktop.key("Up")
            self.heard(r"^Row 1, Column 2: Empty\.$", mark)
            self.desktop.key("Down", "Down")
            self.heard(r"^Row 3, Column 2: Empty\.$", mark)
            self.assert_never_said(r"^Row \d, Column [13]", mark)
            print("game, up and down:", self.say_since(mark))
            game.close()
            chat.close()
        finally:
            listener.close()
            self.desktop.stop_process(client)


if __name__ == "__main__":
    faulthandler.dump_traceback_later(RUN_SECONDS, exit=True)
    unittest.main(verbosity=2)
