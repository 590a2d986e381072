#!/usr/bin/env python3
"""morvel.exe under Wine in a tmux pane: the screen as tmux shows it equals the headless host's
(morvel-script.exe) for the same keys, cell for cell and colour for colour, through a new
character, walks, Alt+5 and Alt+1, help and look; Esc saves the character and the game ends with
the console given back and the banner in light blue; loaded again, a step and Ctrl-C save it too.
The file seam's promises between two programs: the leftovers of a save cut short are removed at
the start (only a minute old, only the game's), and a second game cannot load the character in
play.

Wine's console in a terminal reads the terminal's bytes, so it cannot tell the keypad from the
cursor block: the arrows arrive as the keypad's moving keys (and walk), the keypad's keys as the
characters the terminal sends for them. Its colours are the terminal's own for the console's
default attribute (light grey on black).

usage: console.py WINE_RUN MORVEL_EXE MORVEL_SCRIPT_EXE WORLD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "e2e"))
from same_screen import ANSI_OF_PC, CLOCK, COLUMNS, ROWS, Pane, expected_screens  # noqa: E402


def command(text):
    return (["-l", text, ";", "send-keys", "Enter"], text + "<Enter>")


# (keys for tmux send-keys, the same keys as a line of the script)
START = [(["a"], "a"), (["1"], "1"), (["-l", "Tarn", ";", "send-keys", "Enter"], "Tarn<Enter>"),
         (["4", "Enter"], "4<Enter>"), (["1", "Enter"], "1<Enter>")]
PLAY = [(["Up"], "<KP8>"), (["M-5"], "<Alt-5>"), command("help"), (["Left"], "<KP4>"), (["Up"], "<KP8>"),
        (["M-1"], "<Alt-1>"), command("look"), (["Down"], "<KP2>"), command("i")]
LEAVE = (["Escape"], "<Esc>")


# No process of this number runs: above what Windows hands out.
NO_PROCESS = 99999996


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def look(attr):
    """A PC attribute as the pane shows it: (foreground, background) in ANSI colours, where Wine
    leaves the console's default (light grey on black) to the terminal's own colours."""
    fg, bg = attr & 0x0F, (attr >> 4) & 0x07
    return (ANSI_OF_PC[fg & 7] + (8 if fg & 8 else 0), ANSI_OF_PC[bg])


def shown_look(style):
    """The (foreground, background) of a cell in the pane, the terminal's own colours as the
    console's default."""
    foreground, background = style[0], style[1]
    return (7 if foreground is None else foreground, 0 if background is None else background)


def differences(pane, screen):
    """What the pane shows that the headless screen does not (a blank shows only its background)."""
    cells, attrs, cursor = screen
    shown, shown_cursor = pane.capture()
    if shown is None:
        return ["the size is not taken yet"]
    wrong = []
    for row in range(ROWS):
        for column in range(COLUMNS):
            glyph, style = shown[row][column]
            want_glyph, want = cells[row][column], look(attrs[row][column])
            if row == CLOCK[0] and CLOCK[1] <= column < COLUMNS - 1:
                want_glyph = glyph  # the real time against the script's; the colours alike
            have = shown_look(style)
            if want_glyph == " ":
                have, want = have[1], want[1]
            if glyph != want_glyph or have != want:
                wrong.append("row %d column %d: %r in %s, wanted %r in %s" % (row, column, glyph, have, want_glyph, want))
    if shown_cursor != cursor:
        wrong.append("the cursor at %s, wanted %s" % (shown_cursor, cursor))
    return wrong


def settle(pane, screen, what, seconds=20):
    end = time.time() + seconds
    while True:
        wrong = differences(pane, screen)
        if not wrong:
            return
        if time.time() > end:
            fail("%s: the pane differs from the headless screen (%d cells), first: %s\n%s" %
                 (what, len(wrong), "; ".join(wrong[:6]), pane.text()))
        time.sleep(0.1)


def wait_for(pane, text, what, seconds=20):
    end = time.time() + seconds
    while text not in pane.text():
        if time.time() > end:
            fail("%s: no %r in the pane\n%s" % (what, text, pane.text()))
        time.sleep(0.1)


def start(work, play):
    """The game in a new pane, which stays when the game ends (to read what it left and its status)."""
    pane = Pane(work, play, os.path.join(work, "morvel"), "xterm-256color")
    pane.run(pane.inner, "set-option", "-g", "remain-on-exit", "on")
    return pane


def ended(pane, what, seconds=20):
    """Waits for the game to end; fails unless with status 0."""
    end = time.time() + seconds
    while True:
        dead, _, status = pane.run(pane.inner, "display", "-p", "-t", "e2e",
                                   "#{pane_dead} #{pane_dead_status}").strip().partition(" ")
        if dead == "1":
            if status != "0":
                fail("%s: the game ended with status %s" % (what, status))
            return
        if time.time() > end:
            fail("%s did not end the game\n%s" % (what, pane.text()))
        time.sleep(0.1)


def area_of(path):
    with open(path, "rb") as f:
        return f.read()[104]


def main():
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed (Debian package tmux)")
        sys.exit(77)
    run, morvel, script, world = (os.path.realpath(a) for a in sys.argv[1:5])
    work = tempfile.mkdtemp(prefix="morvel-win32-console.")
    pane = None
    try:
        play = os.path.join(work, "play")
        os.mkdir(play)
        for name in os.listdir(world):
            if name.upper().endswith(".MRV"):
                shutil.copy(os.path.join(world, name), play)
        # The two programs, each as one command for the helpers that start them.
        for name, program in (("morvel", morvel), ("morvel-script", script)):
            with open(os.path.join(work, name), "w") as f:
                f.write('#!/bin/sh\nexec "%s" "%s" "$@"\n' % (run, program))
            os.chmod(os.path.join(work, name), 0o755)
        steps = START + PLAY
        screens = expected_screens(os.path.join(work, "morvel-script"), world, play, [line for _, line in steps])
        if len(screens) < len(steps):
            fail("the headless host gave %d screens for %d lines of keys" % (len(screens), len(steps)))

        pane = start(work, play)
        wait_for(pane, "Press a key", "the loader")
        for number, (keys, line) in enumerate(steps):
            pane.keys(keys)
            settle(pane, screens[number], "after %s" % line)
        pane.keys(LEAVE[0])
        wait_for(pane, "Enter Selection", "Esc")
        character = os.path.join(play, "TARN.CHR")
        for _ in range(50):
            if os.path.exists(character):
                break
            time.sleep(0.1)
        if not os.path.exists(character) or os.path.getsize(character) != 108:
            fail("Esc did not save TARN.CHR (108 bytes)")
        pane.keys(["x"])
        ended(pane, "X at the title")
        text = pane.text()
        if "Press a key..." not in text or "Morvel v0.5" not in text or "Enter Selection" in text:
            fail("the console's own screen is not given back, with the banner after it:\n" + text)
        if "\x1b[94mMorvel v0.5" not in pane.run(pane.inner, "capture-pane", "-p", "-e", "-t", "e2e"):
            fail("the banner is not light blue")
        pane.close()

        # What a save cut short by the death of its game leaves: its temporary file, which the next
        # start removes once it is a minute old (a young one, and another program's, stay).
        machine = "".join(c if c.isascii() and c.isalnum() else "-" for c in
                          subprocess.run([run, "hostname"], capture_output=True, text=True).stdout.strip())
        planted = {name: age for name, age in (("TARN.CHR.%d-1-1-%s.tmp" % (NO_PROCESS, machine), 120),
                                               ("TARN.CHR.%d-2-2-%s.tmp" % (NO_PROCESS, machine), 0),
                                               ("MAP.DOT.%d-1-1-%s.tmp" % (NO_PROCESS, machine), 120))}
        for name, age in planted.items():
            path = os.path.join(play, name)
            with open(path, "wb") as f:
                f.write(b"half a rec")
            os.utime(path, (time.time() - age, time.time() - age))

        # Loaded again (the leftovers gone first), and played: a second game cannot load the same
        # character; a step south, then Ctrl-C: saved, and the program ends.
        before = area_of(character)
        pane = start(work, play)
        wait_for(pane, "Press a key", "the loader, again")
        stayed = sorted(n for n in planted if os.path.exists(os.path.join(play, n)))
        if stayed != sorted(n for n, age in planted.items() if age == 0 or not n.startswith("TARN")):
            fail("at the start the leftovers of saves cut short were not cleared as they should be: %s" % stayed)
        pane.keys(["a"])
        wait_for(pane, "Enter Selection", "the title")
        pane.keys(["2"])
        wait_for(pane, "Enter Number", "the list of characters")
        pane.keys(["1", "Enter"])
        wait_for(pane, "LOADiNG", "loading Tarn")
        time.sleep(1)
        second = os.path.join(work, "second.keys")
        with open(second, "w") as f:
            f.write("<Enter>\n2\n1<Enter>\nx\n")
        seen = subprocess.run([os.path.join(work, "morvel-script"), second], cwd=play, capture_output=True,
                              text=True).stdout
        if "A character of that file name is in play in another game." not in seen:
            fail("a second game loaded the character in play:\n" + seen)
        pane.keys(["Up"])
        time.sleep(1)
        pane.keys(["C-c"])
        ended(pane, "Ctrl-C")
        if area_of(character) == before:
            fail("Ctrl-C did not save the step (still area %d)" % before)
        for name in stayed:
            os.remove(os.path.join(play, name))
        ours = ("TARN.CHR", "same.keys")  # the character, and the headless host's keys
        left = [n for n in os.listdir(play)
                if not n.upper().endswith(".MRV") and n not in ours and not n.startswith(".")]
        if left:
            fail("files left behind: %s" % left)
        print("PASS: %d screens the same as the headless host's, Esc and Ctrl-C saved, one game of a "
              "character at a time, the leftovers of a save cut short cleared" % len(steps))
    finally:
        if pane is not None:
            pane.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
