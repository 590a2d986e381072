#!/usr/bin/env python3
"""Quits and keys typed while the game writes, on a pseudo-terminal: Ctrl-C and Ctrl-\\ while the
bundled world's room texts scroll with more walks typed ahead, behind a hundred queued title keys,
during a long listing, and a hang-up, each acted on within half a second with the character saved
as a leave saves it; a terminal that stopped reading still saves within half a second and the
program ends a moment later with the terminal's settings given back; Esc typed behind output is
Esc where the line reads it, and a digit typed later is not Alt+digit.

usage: quits.py MORVEL MORVEL_SCRIPT WORLD_DIR
"""
import fcntl
import os
import shutil
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_answers import check  # noqa: E402
from terminal_faults import SizedGame, fresh_play, settings_given_back, to_game  # noqa: E402

QUIT_WITHIN = 0.5  # seconds from the key (or signal) to the saved character
WAY_OUT = 0.1  # the most the way out waits for a terminal that does not read
# Walks to the market square and back: each room text scrolls a line at a time.
TO_AND_FRO = b"n\rs\r"
MARKET = "in the market square of Tallowmere"
# Help alone writes its page at once: a few of them fill a terminal that does not read.
HELP = b"help\r"
CREATION = ["a", "1", "Tarn<Enter>", "4<Enter>", "1<Enter>"]
CTRL_C, CTRL_BACKSLASH, ESC = b"\x03", b"\x1c", b"\x1b"


def expected_record(script, world, keys):
    """The character file a normal leave saves after the keys, played on the headless host."""
    play = fresh_play(world)
    with open(os.path.join(play, "keys"), "w") as f:
        f.write("\n".join(CREATION + keys + ["x<Enter>", "x"]) + "\n")
    subprocess.run([script, "keys"], cwd=play, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(play, "TARN.CHR"), "rb") as f:
        record = f.read()
    shutil.rmtree(play)
    return record


def saved_record(play):
    path = os.path.join(play, "TARN.CHR")
    if not os.path.exists(path) or os.path.getsize(path) != 108:
        return None
    with open(path, "rb") as f:
        return f.read()


def time_to(condition, limit, pump):
    """Seconds until the condition holds (None after `limit`), pumping meanwhile."""
    started = time.time()
    while time.time() - started < limit:
        if condition():
            return time.time() - started
        pump()
    return None


def walked(game):
    return game.text().count(MARKET)


def output_running(game, visits):
    """Waits until the market square has been shown so often: the queued output is under way."""
    end = time.time() + 20
    while walked(game) < visits and time.time() < end:
        game.pump(0.01)
    check(walked(game) >= visits, "the walks typed ahead were not shown: %r" % game.text()[-300:])


def either_record(script, world):
    """What a leave saves at the start and in the market square: where walks to and fro stop."""
    return (expected_record(script, world, []), expected_record(script, world, ["n<Enter>"]))


def stalled(game):
    """True when output waits for the terminal and does not grow: the game cannot write."""
    def waiting():
        return struct.unpack("i", fcntl.ioctl(game.fd, termios.FIONREAD, b"\0\0\0\0"))[0]
    before = waiting()
    time.sleep(0.3)
    return before > 0 and waiting() == before


def within_limit(what, measure):
    """Seconds the measure took, measured again once when the first try is late (the machine
    is shared); within QUIT_WITHIN or the test fails."""
    took = measure()
    if took is None or took >= QUIT_WITHIN:
        print("  late once (%s s), measured again" % took)
        took = measure()
    check(took is not None and took < QUIT_WITHIN, "%s: %s s" % (what, took))
    print("%s: %.3f s" % (what, took))
    return took


def quit_keys_during_output(morvel, script, world):
    """Room texts scroll with walks typed ahead; the quit key, or the terminal closed, saves."""
    records = either_record(script, world)

    def hang_up(game):
        os.close(game.fd)  # the terminal's window closed

    for name, quit in (("Ctrl-C", lambda game: os.write(game.fd, CTRL_C)),
                       ("Ctrl-\\", lambda game: os.write(game.fd, CTRL_BACKSLASH)), ("a hang-up", hang_up)):
        def measure():
            play = fresh_play(world)
            game = SizedGame(morvel, play)
            to_game(game)
            os.write(game.fd, TO_AND_FRO * 10)
            output_running(game, 2)
            quit(game)
            if quit is hang_up:
                took = time_to(lambda: saved_record(play) is not None, 15, lambda: time.sleep(0.002))
                game.process.wait(5)
            else:
                took = time_to(lambda: saved_record(play) is not None, 15, lambda: game.pump(0.002))
                game.wait_exit()
                check(game.status == 0, "%s during output: exit status %s" % (name, game.status))
                check(walked(game) < 10, "%s during output: every walk typed ahead ran before the quit" % name)
            check(saved_record(play) in records, "%s during output: the saved record differs from a leave's" % name)
            shutil.rmtree(play)
            return took
        within_limit("%s while room texts scroll, walks typed ahead: saved after" % name, measure)


def quit_key_outside_a_game(morvel, script, world):
    """At the title a hundred keys each write the title again, and a listing of 3,000 character
    files scrolls for minutes: the Ctrl-C behind them ends the program at once."""
    for name, files, keys, shown in (("behind 100 queued title keys", 0, b"3" * 100, None),
                                     ("during a 3,000-file listing", 3000, b"2", "C0020.CHR")):
        def measure():
            play = fresh_play(world)
            for n in range(files):
                open(os.path.join(play, "C%04d.CHR" % n), "wb").close()
            game = SizedGame(morvel, play)
            game.wait_for("Press a key...")
            game.send(b"a")
            game.wait_for("Enter Selection:")
            game.send(keys)
            if shown:
                game.wait_for(shown)
            os.write(game.fd, CTRL_C)
            took = time_to(lambda: game.process.poll() is not None, 5, lambda: game.pump(0.002))
            game.wait_exit()
            check(game.status == 0, "Ctrl-C %s: exit status %s" % (name, game.status))
            shutil.rmtree(play)
            return took
        within_limit("Ctrl-C %s: ended after" % name, measure)


def stalled_terminal(morvel, script, world):
    """The terminal stops reading while the game writes; a quit still saves and ends."""
    records = either_record(script, world)
    for name, quit in (("SIGTERM", lambda game: game.process.terminate()),
                       ("Ctrl-C", lambda game: os.write(game.fd, CTRL_C))):
        ended = []

        def measure():
            play = fresh_play(world)
            game = SizedGame(morvel, play)
            to_game(game)
            # From here on nothing is read: the game's writes fill the terminal and wait.
            fcntl.fcntl(game.fd, fcntl.F_SETFL, fcntl.fcntl(game.fd, fcntl.F_GETFL) | os.O_NONBLOCK)
            os.write(game.fd, HELP * 100)
            time.sleep(1)
            check(stalled(game), "%s: the terminal's output never filled up" % name)
            with open("/proc/%d/wchan" % game.pid) as f:
                waiting = f.read()
            started = time.time()
            quit(game)
            took = time_to(lambda: saved_record(play) is not None, 5, lambda: time.sleep(0.002))
            time_to(lambda: game.process.poll() is not None, 5, lambda: time.sleep(0.002))
            ended.append(time.time() - started)
            check(game.process.poll() == 0, "%s, terminal stalled: exit status %s" % (name, game.process.poll()))
            check(saved_record(play) in records, "%s, terminal stalled: the saved record differs" % name)
            check(settings_given_back(game.fd), "%s, terminal stalled: the terminal's settings were not given back" % name)
            print("  (the game waited in %s)" % waiting.strip())
            os.close(game.fd)
            shutil.rmtree(play)
            return took
        took = within_limit("%s, terminal stalled: saved after" % name, measure)
        check(ended[-1] < took + WAY_OUT + 0.2, "%s, terminal stalled: ended %.3f s after, %.3f s after the save" %
              (name, ended[-1], ended[-1] - took))
        print("%s, terminal stalled: ended after %.3f s" % (name, ended[-1]))


def escape_behind_output(morvel, script, world):
    """Esc typed while the game still writes is Esc where the line reads it; a digit that comes
    later is a key of its own; ESC and a digit together are Alt+digit."""
    cases = (
        # name, keys with pauses between them, what the screen shows at the end ("" when the
        # program has ended by itself), the keys of the record a leave saves
        ("Esc, then 2 later", [ESC, 0.15, b"2"], "EXISTING CHARACTERS:", []),
        ("Esc, then x later", [ESC, 0.15, b"x"], "", []),
        ("n Enter, then Esc", [b"n\r", 0.15, ESC], "Enter Selection:", ["n<Enter>"]),
    )
    for name, keys, shown, record_keys in cases:
        play = fresh_play(world)
        game = SizedGame(morvel, play)
        to_game(game)
        os.write(game.fd, TO_AND_FRO * 2)
        output_running(game, 1)
        mark = len(game.text())
        for key in keys:
            if isinstance(key, float):
                game.pump(key)
            else:
                os.write(game.fd, key)

        def at_end():
            return shown in "\n".join(game.screen.lines()) if shown else game.process.poll() is not None
        time_to(lambda: saved_record(play) is not None and at_end(), 10, lambda: game.pump(0.01))
        text = game.text()[mark:]
        screen = "\n".join(game.screen.lines())
        if shown:
            check(shown in screen, "%s behind output: %r not shown:\n%s" % (name, shown, screen))
        else:
            check(game.process.poll() == 0, "%s behind output: the program did not end" % name)
        check("Health:" not in text, "%s behind output: read as Alt+2" % name)
        check(walked(game) == 2 + (b"n\r" in keys), "%s behind output: not every walk typed ahead came first" % name)
        check(saved_record(play) == expected_record(script, world, record_keys),
              "%s behind output: the saved record differs" % name)
        if game.process.poll() is None:
            os.write(game.fd, CTRL_C)
        game.wait_exit()
        shutil.rmtree(play)
        print("ok: %s behind output" % name)
    # Both at once are Alt+2, also behind output.
    play = fresh_play(world)
    game = SizedGame(morvel, play)
    to_game(game)
    os.write(game.fd, TO_AND_FRO * 2)
    output_running(game, 1)
    os.write(game.fd, ESC + b"2")
    game.wait_for(">Health")
    game.send(b"x\r")
    game.wait_for("Enter Selection:")
    game.send(b"x")
    game.wait_exit()
    shutil.rmtree(play)
    print("ok: ESC and 2 together behind output are Alt+2")


def main():
    morvel, script, world = (os.path.realpath(a) for a in sys.argv[1:4])
    for test in (quit_keys_during_output, quit_key_outside_a_game, stalled_terminal, escape_behind_output):
        test(morvel, script, world)
        print("ok: " + test.__name__)
    print("PASS")


if __name__ == "__main__":
    main()
