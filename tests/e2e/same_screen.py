#!/usr/bin/env python3
"""The real morvel in tmux shows what the headless host shows for the same keys, cell for cell
and colour for colour (a blank shows only its background): after walks and looks that scroll the window many times, help, Alt+5,
and resizes to a terminal too small, a larger one (the game centred), 80x24 (row 0 left out)
and back. Played on a terminal of 256 colours, one of eight, and one without a scroll region
that wraps at its last column at once (TERM=ansi).

usage: same_screen.py MORVEL MORVEL_SCRIPT WORLD_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# PC colour 0..7 as an ANSI colour: black blue green cyan red magenta brown grey.
ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]
ROWS, COLUMNS = 25, 80
CLOCK = (24, 69)  # the status row's clock: the real time on one side, the script's on the other

# (keys for tmux send-keys, the same keys as a line of the script); None for tmux: a resize.
START = [(["a"], "a"), (["1"], "1"), (["-l", "Tarn", ";", "send-keys", "Enter"], "Tarn<Enter>"),
         (["4", "Enter"], "4<Enter>"), (["1", "Enter"], "1<Enter>")]


def command(text):
    return (["-l", text, ";", "send-keys", "Enter"], text + "<Enter>")


PLAY = [(["KP8"], "<KP8>"), (["KP/"], "<KP/>"), (["KP2"], "<KP2>"), (["M-5"], "<Alt-5>"),
        (["KP6"], "<KP6>"), command("help"), (["KP4"], "<KP4>"), (["KP4"], "<KP4>"),
        command("list"), (["M-5"], "<Alt-5>"), (["M-1"], "<Alt-1>"), (["KP6"], "<KP6>"),
        (["KP/"], "<KP/>"), command("i")]
RESIZES = [(60, 20), (100, 30), (80, 24), (80, 25)]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def expected_screens(script_program, world, play, lines):
    """The headless host's screens after each line of keys: (cells, attributes, cursor)."""
    keys = os.path.join(play, "same.keys")
    with open(keys, "w") as f:
        f.write("!time 12:30:00\n" + "\n".join(lines) + "\n")
    out = subprocess.run([script_program, "--attrs", keys], cwd=play, capture_output=True, text=True,
                         check=True).stdout.split("\n")
    screens = []
    for i, line in enumerate(out):
        if line.startswith("--- screen "):
            cells = out[i + 1:i + 1 + ROWS]
            attrs = [[int(row[c * 2:c * 2 + 2], 16) for c in range(COLUMNS)] for row in out[i + 1 + ROWS:i + 1 + 2 * ROWS]]
            m = re.match(r"--- cursor at column (\d+), row (\d+) ---", out[i + 1 + 2 * ROWS])
            screens.append((cells, attrs, (int(m.group(1)), int(m.group(2)))))
    for name in os.listdir(play):
        if name.upper().endswith(".CHR"):
            os.remove(os.path.join(play, name))
    return screens


NOTHING = (None, None, False, False, False)  # the terminal's own colours, no attributes


def look(attr, colours):
    """What a PC attribute is on a terminal: (foreground, background, bold, blink, reverse)."""
    fg, bg = attr & 0x0F, (attr >> 4) & 0x07
    foreground = ANSI_OF_PC[fg & 7]
    bold = False
    if fg & 8:
        if colours >= 16:
            foreground += 8
        else:
            bold = True
    return (foreground, ANSI_OF_PC[bg], bold, bool(attr & 0x80), False)


def alike(shown, wanted):
    """Two cells look the same: a blank shows only its background and reverse video."""
    if shown[0] == " " and wanted[0] == " ":
        return shown[1][1] == wanted[1][1] and shown[1][4] == wanted[1][4]
    return shown == wanted


def parse_capture(text, width, height):
    """capture-pane -e as rows of cells: (glyph, (foreground, background, bold, blink))."""
    state = {"fg": None, "bg": None, "bold": False, "blink": False, "reverse": False}
    rows = []
    for line in text.split("\n")[:height]:
        cells = []
        i = 0
        while i < len(line):
            m = re.compile(r"\x1b\[([0-9;]*)m").match(line, i)
            if m:
                apply_sgr(state, m.group(1))
                i = m.end()
                continue
            cells.append((line[i], (state["fg"], state["bg"], state["bold"], state["blink"], state["reverse"])))
            i += 1
        cells += [(" ", NOTHING)] * (width - len(cells))
        rows.append(cells)
    rows += [[(" ", NOTHING)] * width] * (height - len(rows))
    return rows


def apply_sgr(state, params):
    numbers = [int(n) if n else 0 for n in params.split(";")] if params else [0]
    i = 0
    while i < len(numbers):
        n = numbers[i]
        if n == 0:
            state.update(fg=None, bg=None, bold=False, blink=False, reverse=False)
        elif n == 1:
            state["bold"] = True
        elif n == 5:
            state["blink"] = True
        elif n == 7:
            state["reverse"] = True
        elif n == 27:
            state["reverse"] = False
        elif n == 22:
            state["bold"] = False
        elif n == 25:
            state["blink"] = False
        elif 30 <= n <= 37:
            state["fg"] = n - 30
        elif 90 <= n <= 97:
            state["fg"] = n - 90 + 8
        elif n == 39:
            state["fg"] = None
        elif 40 <= n <= 47:
            state["bg"] = n - 40
        elif 100 <= n <= 107:
            state["bg"] = n - 100 + 8
        elif n == 49:
            state["bg"] = None
        elif n in (38, 48) and i + 2 < len(numbers) and numbers[i + 1] == 5:
            state["fg" if n == 38 else "bg"] = numbers[i + 2]
            i += 2
        i += 1


class Pane:
    """The game in a tmux pane (the terminal under test), seen through a client of that tmux
    attached in a pane of a second tmux: what the first one shows is read from the second, where
    blanks it made in a background colour (bce) are cells like any other."""

    def __init__(self, work, play, morvel, term):
        conf = os.path.join(work, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g default-terminal tmux-256color\nset -g status off\nset -g escape-time 0\n"
                    "set -g history-limit 0\n")
        self.inner = ["tmux", "-S", os.path.join(work, "inner.sock"), "-f", conf]
        self.outer = ["tmux", "-S", os.path.join(work, "outer.sock"), "-f", conf]
        self.width, self.height = COLUMNS, ROWS
        self.run(self.inner, "new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25", "-c", play,
                 "env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "TERM=" + term, morvel)
        self.run(self.outer, "new-session", "-d", "-s", "view", "-x", "80", "-y", "25",
                 "env", "TERM=tmux-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", *self.inner, "attach", "-t", "e2e")

    @staticmethod
    def run(tmux, *args):
        return subprocess.run(tmux + list(args), capture_output=True, text=True, check=True).stdout

    def text(self):
        return self.run(self.inner, "capture-pane", "-p", "-t", "e2e")

    def keys(self, keys):
        self.run(self.inner, "send-keys", "-t", "e2e", *keys)

    def resize(self, width, height):
        self.width, self.height = width, height
        self.run(self.outer, "resize-window", "-t", "view", "-x", str(width), "-y", str(height))

    def capture(self):
        text = self.run(self.outer, "capture-pane", "-p", "-e", "-N", "-t", "view")
        cursor = self.run(self.inner, "display", "-p", "-t", "e2e", "#{cursor_x},#{cursor_y},#{window_width}")
        x, y, width = (int(n) for n in cursor.split(","))
        if width != self.width:  # the first tmux has not taken the new size yet
            return None, None
        return parse_capture(text, self.width, self.height), (x, y)

    def close(self):
        for tmux in (self.outer, self.inner):
            subprocess.run(tmux + ["kill-server"], capture_output=True)


def differences(pane, screen, colours):
    """What the pane shows that the headless screen does not, at the game's place in the pane."""
    cells, attrs, cursor = screen
    shown, shown_cursor = pane.capture()
    if shown is None:
        return ["the size is not taken yet"]
    if pane.width < COLUMNS or pane.height < ROWS - 1:
        request = "Please make the terminal at least 80x24 (it is %dx%d now)" % (pane.width, pane.height)
        text = ["".join(ch for ch, _ in row) for row in shown]
        return [] if text[pane.height // 2].strip() == request else ["no size request: %r" % text]
    left = (pane.width - COLUMNS) // 2
    top = -1 if pane.height == ROWS - 1 else (pane.height - ROWS) // 2
    wrong = []
    for y in range(pane.height):
        for x in range(pane.width):
            row, col = y - top, x - left
            if 0 <= row < ROWS and 0 <= col < COLUMNS:
                glyph, want = cells[row][col], look(attrs[row][col], colours)
                if (row, col) >= CLOCK and row == CLOCK[0] and col < COLUMNS - 1:
                    glyph = shown[y][x][0]  # the clock's digits differ; its colours do not
            else:
                glyph, want = " ", NOTHING
            if not alike(shown[y][x], (glyph, want)):
                wrong.append("row %d column %d: %r, wanted %r" % (y, x, shown[y][x], (glyph, want)))
    want_cursor = (cursor[0] + left, max(cursor[1] + top, 0))
    if shown_cursor != want_cursor:
        wrong.append("the cursor at %s, wanted %s" % (shown_cursor, want_cursor))
    return wrong


def settle(pane, screen, colours, what, seconds=15):
    end = time.time() + seconds
    while True:
        wrong = differences(pane, screen, colours)
        if not wrong:
            return
        if time.time() > end:
            text = pane.text()
            fail("%s: the pane differs from the headless screen (%d cells), first: %s\n%s" %
                 (what, len(wrong), "; ".join(wrong[:6]), text))
        time.sleep(0.05)


def play_on(term, colours, morvel, script_program, world):
    work = tempfile.mkdtemp(prefix="morvel-same.")
    pane = None
    try:
        play = os.path.join(work, "play")
        os.mkdir(play)
        for name in os.listdir(world):
            if name.upper().endswith(".MRV"):
                shutil.copy(os.path.join(world, name), play)
        # The play: the start, then the moves, with the resizes between the first moves and
        # the moves played at 100x30 and 80x24 too.
        steps = START + PLAY
        screens = expected_screens(script_program, world, play, [line for _, line in steps])
        if len(screens) < len(steps):
            fail("the headless host gave %d screens for %d lines of keys" % (len(screens), len(steps)))
        pane = Pane(work, play, morvel, term)
        deadline = time.time() + 10
        while "Press a key" not in pane.text() and time.time() < deadline:
            time.sleep(0.05)
        for number, (keys, line) in enumerate(steps):
            pane.keys(keys)
            settle(pane, screens[number], colours, "%s, after %s" % (term, line))
            if number == len(START) + 3:  # after the first Alt+5: every size, each compared
                for width, height in RESIZES:
                    pane.resize(width, height)
                    settle(pane, screens[number], colours, "%s, at %dx%d" % (term, width, height))
            if number == len(START) + 6:  # a walk and a list played at 100x30, then back
                pane.resize(100, 30)
                settle(pane, screens[number], colours, "%s, at 100x30 again" % term)
            if number == len(START) + 9:
                pane.resize(80, 24)
                settle(pane, screens[number], colours, "%s, at 80x24 again" % term)
        pane.resize(80, 25)
        settle(pane, screens[len(steps) - 1], colours, "%s, back at 80x25" % term)
        print("ok: %s, %d screens and %d resizes the same" % (term, len(steps), len(RESIZES) + 3))
    finally:
        if pane is not None:
            pane.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed (Debian package tmux); the end-to-end tests need it")
        sys.exit(77)
    morvel, script_program, world = (os.path.realpath(a) for a in sys.argv[1:4])
    for term, colours in (("xterm-256color", 256), ("screen", 8), ("ansi", 8)):
        play_on(term, colours, morvel, script_program, world)
    print("PASS")


if __name__ == "__main__":
    main()
