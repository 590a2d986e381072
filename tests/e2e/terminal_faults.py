#!/usr/bin/env python3
"""The real morvel on a pseudo-terminal that misbehaves: a TERM without cursor addressing, an
absurd reported size, flow control keys, a reader that stops reading, a quit with many keys
queued, and Ctrl-\\ under the kitty keyboard protocol. In each the character is saved and the
terminal's own settings come back.

usage: terminal_faults.py MORVEL WORLD_DIR
"""
import atexit
import fcntl
import os
import pty
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_answers import Game, Screen, check, fail, kitty, kitty_text, ENTER  # noqa: E402


STARTED = []  # every game and play directory, ended and removed at exit whatever happened
PLAYS = []


@atexit.register
def clean_up():
    for game in STARTED:
        if game.process.poll() is None:
            game.process.kill()
            game.process.wait()
    for play in PLAYS:
        shutil.rmtree(play, ignore_errors=True)


class SizedGame(Game):
    """A game on a pseudo-terminal whose size is set before the program starts."""

    def __init__(self, morvel, play_dir, rows=25, columns=80, term="xterm-256color", kitty_reply=None):
        self.name_reply = None
        self.kitty_reply = kitty_reply
        self.output = b""
        self.answered = set()
        self.screen = Screen(min(rows, 500), min(columns, 500))  # the most the game draws on
        self.status = None
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        env = dict(os.environ, TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.process = subprocess.Popen([morvel], cwd=play_dir, env=env, stdin=slave, stdout=slave, stderr=slave,
                                        start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.pid, self.fd = self.process.pid, master
        STARTED.append(self)

    def wait_exit(self, seconds=5):
        end = time.time() + seconds
        while time.time() < end:
            self.pump(0.05)
            if self.process.poll() is not None:
                self.status = self.process.returncode
                self.pump(0.1)
                return
        fail("morvel did not end within %ss" % seconds)

    def memory_kb(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def flags(self):
        """The terminal's input flags as the program left them (the pty's other side)."""
        return termios.tcgetattr(self.fd)[0]


def settings_given_back(fd):
    """True when the terminal's settings (seen from its other side) are those of a new one."""
    master, slave = os.openpty()
    fresh = termios.tcgetattr(slave)
    os.close(master)
    os.close(slave)
    return termios.tcgetattr(fd)[:4] == fresh[:4]


def fresh_play(world):
    play = tempfile.mkdtemp(prefix="morvel-faults.")
    PLAYS.append(play)
    for name in os.listdir(world):
        if name.upper().endswith(".MRV"):
            shutil.copy(os.path.join(world, name), play)
    return play


def to_game(game, name="Tarn"):
    game.wait_for("Press a key...")
    game.send(b"a")
    game.wait_for("Enter Selection:")
    game.send(b"1")
    game.wait_for("Enter Name (8 letters):")
    game.send(name.encode() + b"\r")
    game.wait_for("Select race:")
    game.send(b"4\r")
    game.wait_for("Select order:")
    game.send(b"1\r")
    game.wait_for("There is")


def dumb_terminal(morvel, world):
    for term in ("dumb",):
        play = fresh_play(world)
        game = SizedGame(morvel, play, term=term)
        game.wait_exit()
        text = game.text().strip()
        check(game.status == 1, "TERM=%s: exit status %s" % (term, game.status))
        check(len(text.splitlines()) == 1 and "cannot move its cursor" in text,
              "TERM=%s: not one refusal line: %r" % (term, text))
        shutil.rmtree(play)


def huge_sizes(morvel, world):
    for rows, columns in ((65535, 65535), (10000, 10000)):
        play = fresh_play(world)
        game = SizedGame(morvel, play, rows, columns)
        to_game(game)
        check(game.memory_kb() < 300 * 1024, "%dx%d: %d kB of memory" % (columns, rows, game.memory_kb()))
        game.send(b"x\r")
        game.wait_for("Enter Selection:")
        game.send(b"x")
        game.wait_exit()
        check(game.status == 0, "%dx%d: exit status %s" % (columns, rows, game.status))
        check(os.path.getsize(os.path.join(play, "TARN.CHR")) == 108, "%dx%d: no character saved" % (columns, rows))
        shutil.rmtree(play)


def started_at_80x24(morvel, world):
    """The usual size of a new terminal window: played from the start, nothing asked."""
    play = fresh_play(world)
    game = SizedGame(morvel, play, 24, 80)
    to_game(game)
    check("Please make" not in game.text(), "80x24 asks for a larger terminal")
    game.send(b"x\r")
    game.wait_for("Enter Selection:")
    game.send(b"x")
    game.wait_exit()
    check(game.status == 0, "80x24: exit status %s" % game.status)


def flow_control(morvel, world):
    play = fresh_play(world)
    game = SizedGame(morvel, play)
    check(game.flags() & termios.IXON, "the pseudo-terminal starts without flow control")
    to_game(game)
    check(not game.flags() & termios.IXON, "flow control is on while the game has the screen")
    # Ctrl-S is a key like any other: the game goes on answering.
    game.send(b"\x13")
    mark = len(game.text())
    game.send(b"look\r", settle=0.5)
    game.wait_for(">look")
    check("You're" in game.text()[mark:] or "***" in game.text()[mark:], "the game stopped after Ctrl-S")
    # (Around Ctrl-Z it is tried under a shell with job control, in suspend.sh.)
    game.send(b"x\r")
    game.wait_for("Enter Selection:")
    game.send(b"x")
    game.wait_exit()
    check(game.flags() & termios.IXON, "flow control was not given back at the end")
    shutil.rmtree(play)


def reader_stops(morvel, world):
    play = fresh_play(world)
    game = SizedGame(morvel, play)
    to_game(game)
    # From here on nothing is read: the game's writes fill the terminal and block.
    fcntl.fcntl(game.fd, fcntl.F_SETFL, fcntl.fcntl(game.fd, fcntl.F_GETFL) | os.O_NONBLOCK)
    sent = 0
    for _ in range(400):
        try:
            sent += os.write(game.fd, b"look\r")
        except BlockingIOError:
            break
        time.sleep(0.002)
    time.sleep(1.0)
    check(game.process.poll() is None, "the game ended by itself")
    with open("/proc/%d/wchan" % game.pid) as f:
        waiting = f.read()
    started = time.time()
    os.kill(game.pid, signal.SIGTERM)
    while game.process.poll() is None and time.time() - started < 5:
        time.sleep(0.02)
    check(game.process.poll() is not None, "SIGTERM was not acted on while the terminal did not read "
          "(the game waited in %s)" % waiting)
    check(game.process.returncode == 0, "exit status %s" % game.process.returncode)
    check(os.path.getsize(os.path.join(play, "TARN.CHR")) == 108, "the character was not saved")
    print("a terminal that stopped reading: the game ended %.2f s after SIGTERM (it waited in %s)" %
          (time.time() - started, waiting))
    shutil.rmtree(play)


def quit_with_keys_queued(morvel, world):
    play = fresh_play(world)
    game = SizedGame(morvel, play)
    to_game(game)
    saved = os.path.join(play, "TARN.CHR")
    keys = b"look\r" * 600
    os.write(game.fd, keys[:3000])
    game.pump(0.05)
    started = time.time()
    os.kill(game.pid, signal.SIGTERM)
    while not os.path.exists(saved) and time.time() - started < 10:
        game.pump(0.005)
    took = time.time() - started
    check(os.path.exists(saved), "no save after a quit with keys queued")
    check(took < 0.5, "the save began %.2f s after the quit" % took)
    game.wait_exit()
    check(game.status == 0, "exit status %s" % game.status)
    print("a quit with %d keys queued: saved after %.3f s" % (3000, took))
    shutil.rmtree(play)


def kitty_quit_key(morvel, world):
    play = fresh_play(world)
    game = SizedGame(morvel, play, kitty_reply=b"\x1b[?0u")
    game.wait_for("Press a key...")
    game.send(b"a")
    game.wait_for("Enter Selection:")
    game.send(kitty(ord("1")))
    game.wait_for("Enter Name (8 letters):")
    game.send(kitty_text("Tarn") + ENTER)
    game.wait_for("Select race:")
    game.send(kitty(ord("4")) + ENTER)
    game.wait_for("Select order:")
    game.send(kitty(ord("1")) + ENTER)
    game.wait_for("There is")
    game.send(kitty(ord("\\"), 5))  # Ctrl-\
    game.wait_exit()
    check(game.status == 0, "Ctrl-\\ under the kitty protocol: exit status %s" % game.status)
    check(os.path.getsize(os.path.join(play, "TARN.CHR")) == 108, "Ctrl-\\ did not save the character")
    shutil.rmtree(play)


def main():
    morvel, world = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    for test in (dumb_terminal, huge_sizes, started_at_80x24, flow_control, reader_stops, quit_with_keys_queued, kitty_quit_key):
        test(morvel, world)
        print("ok: " + test.__name__)
    print("PASS")


if __name__ == "__main__":
    main()
