#!/usr/bin/env python3
"""The real morvel on a pseudo-terminal that plays a terminal: it answers the start-up questions
as kitty or xterm would, types keys in the kitty keyboard protocol, and checks the modes the game
sets and gives back (kitty flags pushed and popped, also on Ctrl-Z; xterm's modes saved and
restored; the keypad's application mode).

usage: terminal_answers.py MORVEL WORLD_DIR
"""
import codecs
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

KITTY_PUSH = b"\x1b[>25u"
KITTY_POP = b"\x1b[<u"
KEYPAD_ON = b"\x1b="
KEYPAD_OFF = b"\x1b>"
XTERM_SAVE = b"\x1b[?1035;1036;1061s"
XTERM_RESTORE = b"\x1b[?1035;1036;1061r"


def kitty(code, mods=1, text=None):
    """A key as the kitty protocol reports it with flags 1+8+16."""
    s = "\x1b[%d" % code
    if mods != 1 or text is not None:
        s += ";%d" % mods
    if text is not None:
        s += ";%d" % ord(text)
    return (s + "u").encode()


def kitty_text(word):
    out = b""
    for ch in word:
        if ch.isupper():
            out += kitty(ord(ch.lower()), 2, ch)
        else:
            out += kitty(ord(ch))
    return out


ENTER = kitty(13)


class Screen:
    """What a terminal of 80x25 shows after the bytes written to it, as text: the cursor motions,
    scroll regions and scrolls, clearing and insertion; attributes and modes are left out. The
    game writes only the cells that changed, so a line is read from the screen, not the stream."""

    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.cells = [[" "] * columns for _ in range(rows)]
        self.y = self.x = 0
        self.top, self.bottom = 0, rows - 1
        self.wrap_due = False
        self.pending = ""
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")

    def lines(self):
        return ["".join(row) for row in self.cells]

    def feed(self, data):
        self.pending += self.decoder.decode(data)
        text, self.pending = self.pending, ""
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == "\x1b":
                end = self.escape(text, i)
                if end is None:  # unfinished: kept for the next bytes
                    self.pending = text[i:]
                    return
                i = end
                continue
            self.control(ch) if ch < " " else self.put(ch)
            i += 1

    def escape(self, text, i):
        """Acts on the sequence at i; returns where it ends, None while it is unfinished."""
        if i + 1 >= len(text):
            return None
        kind = text[i + 1]
        if kind == "[":
            m = re.compile(r"\[([0-9;?<>=]*)[ -/]*([@-~])").match(text, i + 1)
            if m is None:
                return None if re.fullmatch(r"\[[0-9;?<>= -/]*", text[i + 1:]) else i + 2
            self.csi(m.group(1), m.group(2))
            return m.end()
        if kind in "P_]":  # strings up to ST (or BEL)
            for end in (text.find("\x1b\\", i + 2), text.find("\a", i + 2)):
                if end >= 0:
                    return end + (2 if text[end] == "\x1b" else 1)
            return None
        if kind in "()":
            return i + 3 if i + 2 < len(text) else None
        return i + 2

    def csi(self, params, final):
        private = params.startswith(("?", ">", "<", "="))
        numbers = [int(n) if n.isdigit() else 0 for n in params.lstrip("?<>=").split(";")] if params else []
        first = numbers[0] if numbers else 0
        if private:
            return
        if final in "Hf":
            row = numbers[0] if numbers and numbers[0] else 1
            col = numbers[1] if len(numbers) > 1 and numbers[1] else 1
            self.y, self.x = min(row, self.rows) - 1, min(col, self.columns) - 1
            self.wrap_due = False
        elif final == "r":
            top = numbers[0] if numbers and numbers[0] else 1
            bottom = numbers[1] if len(numbers) > 1 and numbers[1] else self.rows
            self.top, self.bottom = top - 1, min(bottom, self.rows) - 1
            self.y = self.x = 0
            self.wrap_due = False
        elif final == "S":
            for _ in range(max(first, 1)):
                self.scroll_up()
        elif final == "J":
            if first == 2:
                self.cells = [[" "] * self.columns for _ in range(self.rows)]
            elif first == 0:
                self.cells[self.y][self.x:] = [" "] * (self.columns - self.x)
                for row in range(self.y + 1, self.rows):
                    self.cells[row] = [" "] * self.columns
        elif final == "K" and first == 0:
            self.cells[self.y][self.x:] = [" "] * (self.columns - self.x)
        elif final == "@":
            row = self.cells[self.y]
            for _ in range(max(first, 1)):
                row.insert(self.x, " ")
                row.pop()

    def scroll_up(self):
        del self.cells[self.top]
        self.cells.insert(self.bottom, [" "] * self.columns)

    def control(self, ch):
        if ch == "\r":
            self.x, self.wrap_due = 0, False
        elif ch == "\n":
            self.wrap_due = False
            if self.y == self.bottom:
                self.scroll_up()
            elif self.y < self.rows - 1:
                self.y += 1
        elif ch == "\b" and self.x > 0:
            self.x -= 1

    def put(self, ch):
        if self.wrap_due:
            self.x, self.wrap_due = 0, False
            self.control("\n")
        self.cells[self.y][self.x] = ch
        if self.x == self.columns - 1:
            self.wrap_due = True
        else:
            self.x += 1


class Game:
    def __init__(self, morvel, play_dir, name_reply, kitty_reply):
        self.name_reply = name_reply
        self.kitty_reply = kitty_reply
        self.output = b""
        self.answered = set()
        self.screen = Screen()
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(play_dir)
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execve(morvel, [morvel], env)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.status = None

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], max(0.0, end - time.time()))
            if not ready:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            self.output += data
            self.screen.feed(data)
            self.answer()

    def answer(self):
        # Every question is answered once, in the order a terminal would.
        for question, reply in ((b"\x1b[?u", self.kitty_reply), (b"\x1b[>0q", self.name_reply),
                                (b"\x1b[c", b"\x1b[?62;22c")):
            if question in self.output and question not in self.answered:
                self.answered.add(question)
                if reply:
                    os.write(self.fd, reply)

    def text(self):
        """What was written, without escape sequences."""
        return re.sub(rb"\x1b(\[[0-9;?<>=]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78M]|P[^\x1b]*\x1b\\)", b"",
                      self.output).decode("utf-8", "replace")

    def shows(self, text):
        """True once the text has been written in one piece or is on the screen now."""
        return text in self.text() or any(text in line for line in self.screen.lines())

    def wait_for(self, text, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            if self.shows(text):
                return
            self.pump(0.05)
        fail("waited %ds for %r; the game wrote: %r\nthe screen:\n%s" %
             (seconds, text, self.text()[-600:], "\n".join(self.screen.lines())))

    def send(self, data, settle=0.3):
        os.write(self.fd, data)
        self.pump(settle)

    def wait_exit(self, seconds=5):
        end = time.time() + seconds
        while time.time() < end:
            self.pump(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                self.pump(0.1)
                return
        fail("morvel did not end")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def after(output, mark, first):
    """True when mark comes after the first occurrence of first."""
    at = output.find(first)
    return at >= 0 and output.find(mark, at) > at


def kitty_play(morvel, play):
    game = Game(morvel, play, b"\x1bP>|kitty(0.26.5)\x1b\\", b"\x1b[?0u")
    game.wait_for("Press a key...")
    game.send(b"a")
    game.wait_for("Enter Selection:")
    check(KITTY_PUSH in game.output, "the kitty flags were not pushed")
    check(KEYPAD_ON in game.output, "the keypad was not put in application mode")
    check(XTERM_SAVE not in game.output, "xterm's modes were set on a terminal that is not xterm")

    game.send(kitty(ord("1")))
    game.wait_for("Enter Name (8 letters):")
    game.send(kitty_text("Tarn") + ENTER)
    game.wait_for("Select race:")
    check("Tarn" in game.text(), "Shift with the kitty protocol did not type a capital")
    game.send(kitty(ord("4")) + ENTER)
    game.wait_for("Select order:")
    game.send(kitty(ord("1")) + ENTER)
    game.wait_for("There is")

    # The keypad walks; the cursor block is told apart and ignored; the main keyboard's star
    # is not the keypad's.
    game.send(kitty(57407))  # KP_8, Num Lock off
    game.wait_for(">North")
    game.pump(0.5)
    norths = game.text().count(">North")
    game.send(b"\x1b[A")  # the cursor block's Up
    game.send(kitty(56, 2, "*"))  # Shift+8 on the main keyboard
    game.send(kitty(57401))  # KP_2
    game.wait_for(">South")
    check(game.text().count(">North") == norths, "the cursor block's Up walked")
    check("AutoAttack" not in game.text(), "the main keyboard's star attacked")
    game.send(kitty(57407, 129))  # KP_8 with Num Lock on: the digit 8 is typed
    game.send(kitty(57411))  # KP_*: erases what was typed and attacks
    game.wait_for("AutoAttack")
    game.send(kitty(ord("1"), 3))  # Alt+1
    game.wait_for("Exits")

    # Ctrl-Z: the flags popped while suspended, pushed again after.
    pushes = game.output.count(KITTY_PUSH)
    mark = len(game.output)
    game.send(kitty(ord("z"), 5), settle=1.0)
    tail = game.output[mark:]
    check(KITTY_POP in tail and KITTY_PUSH in tail[tail.find(KITTY_POP):],
          "Ctrl-Z did not pop the kitty flags and push them again: %r" % tail[:300])
    check(game.output.count(KITTY_PUSH) == pushes + 1, "pushed more than once on return")

    # Ctrl-C as a kitty key: the character saved, the flags popped, status 0.
    mark = len(game.output)
    game.send(kitty(ord("c"), 5))
    game.wait_exit()
    check(game.status == 0, "exit status %s" % game.status)
    check(KITTY_POP in game.output[mark:], "the kitty flags were not popped on the way out")
    check(KEYPAD_OFF in game.output[mark:], "application keypad mode was not undone")
    check(os.path.getsize(os.path.join(play, "TARN.CHR")) == 108, "Ctrl-C did not save the character")


def xterm_play(morvel, play):
    game = Game(morvel, play, b"\x1bP>|XTerm(388)\x1b\\", None)
    game.wait_for("Press a key...")
    game.send(b"a")
    game.wait_for("Enter Selection:")
    check(XTERM_SAVE in game.output, "xterm's modes 1035, 1036 and 1061 were not saved")
    check(b"\x1b[?1061h" in game.output and b"\x1b[?1036h" in game.output and b"\x1b[?1035l" in game.output,
          "xterm's modes were not set")
    check(KITTY_PUSH not in game.output, "kitty flags pushed on a terminal without the protocol")
    game.send(b"\x1bOA")  # an arrow in the title menu: only beeps and writes the title again
    game.send(b"X")
    game.wait_exit()
    check(game.status == 0, "exit status %s" % game.status)
    check(after(game.output, XTERM_RESTORE, b"Enter Selection:"), "xterm's modes were not restored")
    check("Morvel v0.5\u00df" in game.text(), "no banner")


def main():
    morvel, world = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        for scenario in (kitty_play, xterm_play):
            play = os.path.join(work, scenario.__name__)
            os.mkdir(play)
            for name in os.listdir(world):
                if name.upper().endswith(".MRV"):
                    shutil.copy(os.path.join(world, name), play)
            scenario(morvel, play)
    print("PASS")


if __name__ == "__main__":
    main()
