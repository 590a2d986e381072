#!/usr/bin/env python3
"""What could crash the terminal game, on a pseudo-terminal: terminfo entries whose capabilities
take string parameters (compiled with tic into a private TERMINFO directory) are played without a
crash, the capability treated as missing; and a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT)
gives the terminal its settings and modes back before the signal ends the program.

usage: crashes.py MORVEL WORLD_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_answers import KEYPAD_OFF, check  # noqa: E402
from terminal_faults import SizedGame, fresh_play, settings_given_back, to_game  # noqa: E402

RMCUP = b"\x1b[?1049l"  # xterm-256color's way back from the full screen
# Entries like xterm-256color but for one capability with string parameters (%s, or %l, a
# string's length), which tiparm would read from the numbers the game passes.
HOSTILE = (
    ("setaf", r"\E[3%p1%sm"),
    ("setab", r"\E[4%p1%:-3sm"),
    ("cup", r"\E[%p1%s;%p2%sH"),
    ("csr", r"\E[%p1%s;%p2%sr"),
    ("indn", r"\E[%p1%l%dS"),
    ("ich", r"\E[%p1%l%d@"),
)
FAULTS = (signal.SIGSEGV, signal.SIGBUS, signal.SIGILL, signal.SIGFPE, signal.SIGABRT)


def compile_entries(directory):
    source = os.path.join(directory, "hostile.src")
    with open(source, "w") as f:
        for name, value in HOSTILE:
            f.write("hostile-%s|%s with string parameters,\n\t%s=%s, use=xterm-256color,\n" % (name, name, name, value))
    result = subprocess.run(["tic", "-o", os.path.join(directory, "terminfo"), source], capture_output=True, text=True)
    check(result.returncode == 0, "tic could not compile the entries: %s" % result.stderr)
    return os.path.join(directory, "terminfo")


def hostile_entries(morvel, world):
    work = tempfile.mkdtemp(prefix="morvel-terminfo.")
    os.environ["TERMINFO"] = compile_entries(work)
    try:
        for name, _ in HOSTILE:
            play = fresh_play(world)
            game = SizedGame(morvel, play, term="hostile-" + name)
            if name == "cup":
                # Without a usable cursor motion the game cannot draw: it says so and ends.
                game.wait_exit()
                check(game.status == 1 and "cannot move its cursor" in game.text(),
                      "hostile %s: not refused: status %s, %r" % (name, game.status, game.text()[-200:]))
            else:
                to_game(game)
                game.send(b"x\r")
                game.wait_for("Enter Selection:")
                game.send(b"x")
                game.wait_exit()
                check(game.status == 0, "hostile %s: exit status %s" % (name, game.status))
                check(os.path.getsize(os.path.join(play, "TARN.CHR")) == 108, "hostile %s: no character saved" % name)
            check(settings_given_back(game.fd), "hostile %s: the terminal's settings were not given back" % name)
            shutil.rmtree(play)
            print("ok: a %s with string parameters" % name)
    finally:
        del os.environ["TERMINFO"]
        shutil.rmtree(work, ignore_errors=True)


def faults(morvel, world):
    for number in FAULTS:
        play = fresh_play(world)
        game = SizedGame(morvel, play)
        to_game(game)
        mark = len(game.output)
        os.kill(game.pid, number)
        game.wait_exit()
        name = signal.Signals(number).name
        tail = game.output[mark:]
        # Under the sanitizers their report ends the program instead, after the way back.
        reported = game.status == 1 and b"Sanitizer" in tail
        check(game.status == -number or reported, "%s: the program ended with %s, not by the signal" % (name, game.status))
        check(KEYPAD_OFF in tail and RMCUP in tail, "%s: the terminal's modes were not undone: %r" % (name, tail))
        check(settings_given_back(game.fd), "%s: the terminal's settings were not given back" % name)
        shutil.rmtree(play)
        print("ok: %s gives the terminal back" % name)


def main():
    morvel, world = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    if shutil.which("tic") is None:
        print("SKIPPED: tic is not installed (Debian package ncurses-bin)")
        sys.exit(77)
    for test in (hostile_entries, faults):
        test(morvel, world)
        print("ok: " + test.__name__)
    print("PASS")


if __name__ == "__main__":
    main()
