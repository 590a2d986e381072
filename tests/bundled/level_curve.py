#!/usr/bin/env python3
"""The level curve of Velthara, measured by a scripted player.

A new Human Fighter plays the bundled world through morvel-script the way a plain player
would: fights in the Cinder Pit, walks to the Iron Lantern school to train whenever the
experience is there, buys the best weapon of the Anvil and Hide that the gold allows (and
sells the old one back); from level 5 on, once it holds the war hammer, takes the ferry to the
Greywold, fights in the Sunken Ring, trains with the wardens' captain and buys at the Hollin
trading post. It always strikes the oldest creature present, as keypad * does.

Play time: every command the player gives (a line or a single key: a challenge, an
AutoAttack, a step, a purchase) counts SECONDS_PER_COMMAND seconds, the time to press it and
read the answer. Blows into an empty arena are not counted, since a player would not press
them; the checks of experience and gold between rounds are the test's own and not counted
either.

Measured for the Human Fighter: level 5 after one hour, level 10 after an evening of three
hours (level 5 at 50 minutes, level 10 at 2 hours 45).

usage: level_curve.py MORVEL_SCRIPT WORLD_DIR [--hours H] [--race N --order N] [--check]
(race and order as numbered in the game's dialogue; the check is for the Human Fighter)
With --check it fails unless level 5 comes in the first hour's band and level 10 in the
evening's (see the bands below). It prints the level reached at each half hour.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SECONDS_PER_COMMAND = 4
EVENING_HOURS = 3
# The aim: level 5 after about an hour, level 10 in an evening of about three hours.
LEVEL_5_BAND = (40 * 60, 80 * 60)
LEVEL_10_BAND = (150 * 60, 300 * 60)

# The weapons the player buys, in order, at the Anvil and Hide and at the Hollin trading post;
# their prices are read from the world.
TOWN_WEAPONS = ["short sword", "hunting spear", "hand axe", "broadsword", "war hammer"]
WOLD_WEAPONS = ["broadsword", "war hammer", "greatsword", "ironwood maul", "moonsteel blade"]
START_WEAPON = "short sword"


def prices(world):
    """The price of every item kind of the world files, by name."""
    found = {}
    for name in os.listdir(world):
        if not name.upper().endswith(".MRV"):
            continue
        with open(os.path.join(world, name), encoding="latin-1") as f:
            text = f.read()
        for block in re.findall(r"@I \d+ \{(.*?)\n\}", text, re.S):
            item = re.search(r'#1 \{ \*S "([^"]*)" \}', block)
            price = re.search(r"\*C (\d+)", block)
            if item and price:
                found[item.group(1).lower()] = int(price.group(1))
    return found

# Ways, as commands, between the places the player uses.
PIT_TO_SCHOOL = ["s", "e", "s", "e"]
SCHOOL_TO_PIT = ["w", "n", "w", "n"]
PIT_TO_ANVIL = ["s", "e", "s", "w"]
ANVIL_TO_PIT = ["e", "n", "w", "n"]
PIT_TO_RING = ["s", "w", "s", "buy ride", "", "n", "n", "n", "n", "n"]
RING_TO_YARD = ["s", "s", "s", "nw"]
YARD_TO_RING = ["se", "n", "n", "n"]
RING_TO_POST = ["s", "s", "s", "ne"]
POST_TO_RING = ["sw", "n", "n", "n"]

BLOWS_PER_CHALLENGE = 30
CHALLENGES_PER_ROUND = 6


def experience_needed(level):
    a, b = 0, 1000
    for _ in range(level - 1):
        d = ((b - a) * 10) >> 3
        a, b = b, b + d
    return b


class Player:
    def __init__(self, script, world, race=1, order=1):
        self.race, self.order = race, order
        self.script = script
        self.dir = tempfile.mkdtemp(prefix="morvel-curve-")
        for name in os.listdir(world):
            if name.upper().endswith(".MRV"):
                shutil.copy(os.path.join(world, name), self.dir)
        self.rounds = 0
        self.commands = 0
        self.kills = 0
        self.bought = []  # (seconds, weapon)
        self.earned = 0
        self.created = False
        self.level = 1
        self.experience = 0
        self.gold = 0
        self.weapon = START_WEAPON
        self.in_wold = False
        self.log = []  # (seconds, level) at each change of level
        self.prices = prices(world)

    def seconds(self):
        return self.commands * SECONDS_PER_COMMAND

    def play(self, commands):
        """Plays the commands in one game (the character created or loaded first, saved
        after) and counts the commands a player would give."""
        self.rounds += 1
        t = 7 * self.rounds
        lines = ["!time %02d:%02d:%02d" % (8 + t // 3600 % 12, t // 60 % 60, t % 60), "<Enter>"]
        if self.created:
            lines += ["2", "1<Enter>"]
        else:
            lines += ["1Tarn<Enter>", "%d<Enter>" % self.race, "%d<Enter>" % self.order]
            self.created = True
        lines += [c.replace("*", "<KP*>") + ("" if c == "*" else "<Enter>") for c in commands]
        lines += ["ep<Enter>", "i<Enter>", "<Esc>", "x"]
        path = os.path.join(self.dir, "round.keys")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        out = subprocess.run([self.script, path], cwd=self.dir, capture_output=True, text=True,
                             check=True).stdout
        dumps = re.findall(r"--- screen \d+ \(waiting for a key\) ---\n((?:.*\n){25})"
                           r"--- cursor at column \d+, row (\d+) ---", out)
        answers = []
        for text, row in dumps:
            rows = text.split("\n")[: int(row)]
            echo = max((i for i, r in enumerate(rows) if r.startswith(" >")), default=None)
            if echo is None:
                continue
            answers.append((rows[echo][2:].strip(), "\n".join(rows[echo + 1:])))
        status = ""
        for echo, answer in answers:
            if echo in ("ep", "i", "Exit"):
                status += answer + "\n" if echo != "Exit" else ""
                continue
            if "There are no monsters here." in answer:
                continue
            self.commands += 1
            if "lifeless" in answer:
                self.kills += 1
                found = re.search(r"You found (\d+) gold coins", answer)
                self.earned += int(found.group(1)) if found else 0
        last = status
        self.experience = int(re.search(r"Experience: (\d+)", last).group(1))
        level = int(re.search(r"Level: +(\d+)", last).group(1))
        self.gold = int(re.search(r"You have (\d+) gold coins", last).group(1))
        if level != self.level:
            self.level = level
            self.log.append((self.seconds(), level, self.kills, self.earned))

    def fight(self):
        self.play((["ch"] + ["*"] * BLOWS_PER_CHALLENGE) * CHALLENGES_PER_ROUND)

    def ready(self):
        return self.experience >= experience_needed(self.level)

    def levels_ready(self):
        n, level = 0, self.level
        while self.experience >= experience_needed(level):
            n, level = n + 1, level + 1
        return n

    def shopping(self, names):
        """The best weapon of the shop that the gold buys once the weapon in hand is sold
        back (both shops deal in it): unarm, sell, buy and arm."""
        budget = self.gold + self.prices[self.weapon]
        best = None
        for name in names:
            if self.prices[self.weapon] < self.prices[name] <= budget:
                best = name
        if best is None:
            return []
        old, self.weapon = self.weapon, best
        self.gold = budget - self.prices[best]
        self.bought.append((self.seconds(), best))
        return ["unarm", "sell " + old.split()[-1], "buy " + best.split()[-1], "arm " + best.split()[-1]]

    def step(self):
        if not self.in_wold and self.level >= 5 and self.weapon == TOWN_WEAPONS[-1]:
            self.play(PIT_TO_RING + self.shopping([]))
            self.in_wold = True
        if self.ready():
            train = ["buy training"] * self.levels_ready()
            if self.in_wold:
                self.play(RING_TO_YARD + train + YARD_TO_RING)
            else:
                self.play(PIT_TO_SCHOOL + train + SCHOOL_TO_PIT)
        buying = self.shopping(WOLD_WEAPONS if self.in_wold else TOWN_WEAPONS)
        if buying:
            if self.in_wold:
                self.play(RING_TO_POST + buying + POST_TO_RING)
            else:
                self.play(PIT_TO_ANVIL + buying + ANVIL_TO_PIT)
        self.fight()


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    hours = EVENING_HOURS + 1.0
    if "--hours" in args:
        i = args.index("--hours")
        hours = float(args[i + 1])
        del args[i:i + 2]
    race = order = 1
    for flag in ("--race", "--order"):
        if flag in args:
            i = args.index(flag)
            if flag == "--race":
                race = int(args[i + 1])
            else:
                order = int(args[i + 1])
            del args[i:i + 2]
    script, world = os.path.abspath(args[0]), args[1]
    p = Player(script, world, race, order)
    if order >= 4:
        p.weapon = "oak stave"
    try:
        # From the Wick Yard, or from the cloister garden on Lamp Hill, to the Cinder Pit.
        p.play(["n", "w", "n"] if order < 4 else ["e", "d", "s", "w", "n"])
        while p.seconds() < hours * 3600:
            p.step()
    finally:
        shutil.rmtree(p.dir, ignore_errors=True)

    def level_at(seconds):
        level = 1
        for t, lv, _, _ in p.log:
            if t <= seconds:
                level = lv
        return level

    def reached(level):
        return next((t for t, lv, _, _ in p.log if lv >= level), None)

    races = ["Human", "Elf", "Gnome", "Dwarf", "Goblin", "Half-Ogre"]
    orders = ["Fighter", "Hunter", "Thief", "Healer", "Frair", "Magician"]
    print("%s %s, %d s a command" % (races[race - 1], orders[order - 1], SECONDS_PER_COMMAND))
    for half in range(1, int(hours * 2) + 1):
        print("  after %4.1f h: level %d" % (half / 2, level_at(half * 1800)))
    for level in range(2, p.level + 1):
        t = reached(level)
        kills, earned = next((k, g) for t2, lv, k, g in p.log if lv >= level)[0:2]
        print("  level %2d at %3d min, %4d kills, %5d gold found" % (level, t // 60, kills, earned))
    for t, weapon in p.bought:
        print("  %s bought at %3d min" % (weapon, t // 60))
    print("  at the end: level %d, %d experience, %d gold, %s" %
          (p.level, p.experience, p.gold, p.weapon))
    if check and (race, order) == (1, 1):
        failed = False
        for level, (low, high) in ((5, LEVEL_5_BAND), (10, LEVEL_10_BAND)):
            t = reached(level)
            if t is None or not low <= t <= high:
                print("FAIL: level %d at %s, wanted %d to %d min" %
                      (level, "never" if t is None else "%d min" % (t // 60), low // 60,
                       high // 60))
                failed = True
        return 1 if failed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
