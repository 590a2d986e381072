#!/usr/bin/env python3
"""The level curve of Velthara, and the blows of its arenas, measured by a scripted player.

A new Human Fighter plays the bundled world through morvel-script the way a player who has
read the help would: takes the Sergeant's advice and trades the short sword for a hand axe,
fights in the Cinder Pit, walks to the Iron Lantern school to train whenever the experience is
there, buys the best weapon of the Anvil and Hide that the gold allows (and sells the old one
back); from level 5 on, once it holds the war hammer, takes the ferry to the Greywold, fights
in the Sunken Ring, trains with the wardens' captain and buys at the Hollin trading post.

In the arena it declares a challenge and fights the creature that accepts by name
(`aa <name>`) until it falls. A creature whose armour would turn half its blows or more (the
player reckons it from its Strength, level and weapon) is left for later. Each round is one
game, so what was left is gone when the next round starts the program again.

A round is written out before it is played: after each challenge the player attacks, by name,
every kind of the arena that its weapon can hurt, and only the one that came answers. An
attack on a kind that is not there draws nothing from the random source and is not counted,
so the round plays exactly as if the player had looked first and named the one that came.

Play time: every command the player gives (a line or a single key: a challenge, an
AutoAttack, a step, a purchase) counts SECONDS_PER_COMMAND seconds, the time to press it and
read the answer. Attacks on a creature that has already fallen are not counted, since a
player would not give them; the looks at the status between rounds are the test's own and not
counted either.

Measured for the Human Fighter: level 5 at 52 minutes, level 10 at 2 hours 46.

usage:
  level_curve.py MORVEL_SCRIPT WORLD_DIR [--hours H] [--race N --order N] [--seed N] [--check]
      The curve: the level reached at each half hour. With --check it fails unless the Human
      Fighter reaches level 5 and level 10 inside the bands below.
  level_curve.py MORVEL_SCRIPT WORLD_DIR --blows [--seeds N] [--check]
      The arenas: for each arena, the scripted player of the levels it is for, holding the
      weapon it is for, over N seeds; how many of its blows hurt each kind that answers there
      (got past the armour and were not dodged). With --check it fails unless at least half
      of them hurt every kind.
Race and order as numbered in the game's dialogue.
"""
import argparse
import concurrent.futures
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

# The weapons the player buys, in order, at the Anvil and Hide and at the Hollin trading post.
TOWN_WEAPONS = ["short sword", "hunting spear", "hand axe", "broadsword", "war hammer"]
WOLD_WEAPONS = ["broadsword", "war hammer", "greatsword", "ironwood maul", "moonsteel blade"]
START_WEAPON = "short sword"
RING_WEAPON = "war hammer"
RING_LEVEL = 5

# Each arena, the levels it is for and the weapon it is for, as the world tells the player.
ARENAS = [
    # arena, (map, area), lowest and highest level, weapon
    ("Cinder Pit", (0, 15), 1, 4, "hand axe"),
    ("Sunken Ring", (1, 10), 5, 10, "war hammer"),
]
BLOWS_SEEDS = 5
WORKERS = 4  # seeds played side by side
# The least share of the blows that must hurt each kind of an arena.
HURT_SHARE = 0.5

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

CHALLENGES_PER_ROUND = 6
BLOW_LINES = {
    "hurt": re.compile(r"You attack the .* for \d+ damages!"),
    "glanced": re.compile(r" glances of the "),
    "dodged": re.compile(r" barely dodged your attack\."),
}


def numbered_blocks(world, tag, map_number=None):
    """(number, text) of every `@<tag> N { ... }` block of the world files; for areas, only
    those of the given map."""
    found = []
    for name in sorted(os.listdir(world)):
        if not name.upper().endswith(".MRV"):
            continue
        with open(os.path.join(world, name), encoding="latin-1") as f:
            text = f.read()
        on_map = re.search(r"^@M (\d+)", text, re.M)
        if map_number is not None and (on_map is None or int(on_map.group(1)) != map_number):
            continue
        found += [(int(n), b) for n, b in re.findall(r"@%s (\d+) \{(.*?)\n\}" % tag, text, re.S)]
    return found


def numbers(block):
    """The `*X n` numbers of a block's `#T` line, by letter."""
    values = re.search(r"#T \{([^}]*)\}", block)
    return {k: int(v) for k, v in re.findall(r"\*([A-Z]) (-?\d+)", values.group(1))} if values else {}


def name_of(block):
    return re.search(r'#1 \{ \*S "([^"]*)" \}', block).group(1).lower()


def items(world):
    """Price (C) and damage (D) of every item kind, by name."""
    return {name_of(b): numbers(b) for _, b in numbered_blocks(world, "I")}


def creatures(world):
    """Hit points (H), experience rate (L) and armour (D) of every creature kind, by name."""
    return {name_of(b): numbers(b) for _, b in numbered_blocks(world, "C")}


def arena_kinds(world, place):
    """The names of the kinds an arena's list holds, in the list's order."""
    names = {n: name_of(b) for n, b in numbered_blocks(world, "C")}
    for n, block in numbered_blocks(world, "A", place[0]):
        if n == place[1]:
            entries = re.search(r"#I \{ \*I \d+((?: \d+)*) \}", block)
            return [names[int(k)] for k in entries.group(1).split()]
    return []


def experience_needed(level):
    a, b = 0, 1000
    for _ in range(level - 1):
        d = ((b - a) * 10) >> 3
        a, b = b, b + d
    return b


class Player:
    def __init__(self, script, world, race=1, order=1, seed=0, hold=None):
        self.race, self.order, self.seed = race, order, seed
        self.script = script
        self.dir = tempfile.mkdtemp(prefix="morvel-curve-")
        for name in os.listdir(world):
            if name.upper().endswith(".MRV"):
                shutil.copy(os.path.join(world, name), self.dir)
        self.items = items(world)
        self.creatures = creatures(world)
        self.arena_kinds = {arena: arena_kinds(world, place) for arena, place, _, _, _ in ARENAS}
        # The best weapon the player will buy, when it keeps to one.
        self.town_weapons = TOWN_WEAPONS[: TOWN_WEAPONS.index(hold) + 1] if hold in TOWN_WEAPONS else TOWN_WEAPONS
        self.wold_weapons = [w for w in WOLD_WEAPONS if hold is None or
                             self.items[w]["C"] <= self.items[hold]["C"]]
        self.rounds = 0
        self.commands = 0
        self.kills = 0
        self.left = 0  # creatures left for later
        self.bought = []  # (seconds, weapon)
        self.earned = 0
        self.created = False
        self.level = 1
        self.strength = 0
        self.experience = 0
        self.gold = 0
        self.weapon = START_WEAPON if order < 4 else "oak stave"
        self.in_wold = False
        self.log = []  # (seconds, level, kills, gold found) at each change of level
        self.blows = {}  # (arena, creature, level, weapon): {"hurt": n, "glanced": n, "dodged": n}

    def seconds(self):
        return self.commands * SECONDS_PER_COMMAND

    def arena(self):
        return ARENAS[1][0] if self.in_wold else ARENAS[0][0]

    def play(self, commands):
        """Plays the commands in one game (the character created or loaded first, saved
        after), counts the commands a player would give and gives the answer to each command
        line: its echo and the rows below it."""
        self.rounds += 1
        t = 7 * self.rounds + 997 * self.seed
        lines = ["!time %02d:%02d:%02d" % (8 + t // 3600 % 12, t // 60 % 60, t % 60), "<Enter>"]
        if self.created:
            lines += ["2", "1<Enter>"]
        else:
            lines += ["1Tarn<Enter>", "%d<Enter>" % self.race, "%d<Enter>" % self.order]
            self.created = True
        lines += [c.replace("*", "<KP*>") + ("" if c == "*" else "<Enter>") for c in commands]
        lines += ["st<Enter>", "i<Enter>", "<Esc>", "x"]
        path = os.path.join(self.dir, "round.keys")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        out = subprocess.run([self.script, path], cwd=self.dir, capture_output=True, text=True,
                             check=True).stdout
        dumps = re.findall(r"--- screen \d+ \(waiting for a key\) ---\n((?:.*\n){25})"
                           r"--- cursor at column \d+, row (\d+) ---", out)
        # The last three screens show the stats sheet, the items and the title menu.
        status = "\n".join(text for text, _ in dumps[-3:])
        answers = []
        for text, row in dumps[:-3]:
            rows = text.split("\n")[: int(row)]
            echo = max((i for i, r in enumerate(rows) if r.startswith(" >")), default=None)
            if echo is not None:
                answers.append((rows[echo][2:].strip(), "\n".join(rows[echo + 1:])))
        for echo, answer in answers:
            # Attacks on a creature that is not there: a player would not give them.
            if "There are no monsters here." in answer or echo.startswith("aa ") and "You don't see" in answer:
                continue
            self.commands += 1
            if echo.startswith("aa "):
                self.count_blows(echo[3:], answer)
            if "lifeless" in answer:
                self.kills += 1
                found = re.search(r"You found (\d+) gold coins", answer)
                self.earned += int(found.group(1)) if found else 0
        self.experience = int(re.search(r"Experience: +(\d+)", status).group(1))
        self.strength = int(re.search(r"Strength: +(\d+)", status).group(1))
        level = int(re.search(r"Level: +(\d+)", status).group(1))
        self.gold = int(re.search(r"You have (\d+) gold coins", status).group(1))
        if level != self.level:
            self.level = level
            self.log.append((self.seconds(), level, self.kills, self.earned))
        return answers

    def count_blows(self, word, answer):
        kind = next(k for k in self.creatures if k.split()[-1] == word)
        tally = self.blows.setdefault((self.arena(), kind, self.level, self.weapon),
                                      dict.fromkeys(BLOW_LINES, 0))
        for line in answer.split("\n"):
            for what, pattern in BLOW_LINES.items():
                if pattern.search(line):
                    tally[what] += 1

    def past_armour(self, kind):
        """The share of the player's blows that get past a creature's armour: a blow is the
        hit bonus and a roll below the damage range (see BEASTS.MRV)."""
        bonus = max(5, self.strength * self.level // 32)
        spread = self.strength // 4 + self.items[self.weapon]["D"]
        return max(0, spread - max(0, self.creatures[kind]["D"] - bonus)) / spread

    def fight(self):
        """Challenges, and fights by name what came, or leaves it for later (see above)."""
        kinds = [k for k in self.arena_kinds[self.arena()] if self.past_armour(k) >= 0.5]
        attacks = []
        for kind in kinds:
            # Enough for nearly every fight; one that goes on is finished after the next challenge.
            attacks += ["aa " + kind.split()[-1]] * (2 + self.creatures[kind]["H"] // 4)
        for echo, answer in self.play((["ch"] + attacks) * CHALLENGES_PER_ROUND):
            came = re.search(r"An? (.*) accepts your challenge\.", answer)
            if echo == "ch" and came and came.group(1) not in kinds:
                self.left += 1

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
        price = {name: self.items[name]["C"] for name in names + [self.weapon]}
        budget = self.gold + price[self.weapon]
        best = None
        for name in names:
            if price[self.weapon] < price[name] <= budget:
                best = name
        if best is None:
            return []
        old, self.weapon = self.weapon, best
        self.gold = budget - price[best]
        self.bought.append((self.seconds(), best))
        return ["unarm", "sell " + old.split()[-1], "buy " + best.split()[-1], "arm " + best.split()[-1]]

    def step(self):
        if not self.in_wold and self.level >= RING_LEVEL and self.weapon == self.town_weapons[-1] == RING_WEAPON:
            self.play(PIT_TO_RING)
            self.in_wold = True
        if self.ready():
            train = ["buy training"] * self.levels_ready()
            if self.in_wold:
                self.play(RING_TO_YARD + train + YARD_TO_RING)
            else:
                self.play(PIT_TO_SCHOOL + train + SCHOOL_TO_PIT)
        buying = self.shopping(self.wold_weapons if self.in_wold else self.town_weapons)
        if buying:
            if self.in_wold:
                self.play(RING_TO_POST + buying + POST_TO_RING)
            else:
                self.play(PIT_TO_ANVIL + buying + ANVIL_TO_PIT)
        self.fight()

    def play_until(self, seconds=None, level=None):
        try:
            # From the Wick Yard, or from the cloister garden on Lamp Hill, to the Cinder Pit.
            self.play(["n", "w", "n"] if self.order < 4 else ["e", "d", "s", "w", "n"])
            while not (seconds is not None and self.seconds() >= seconds or
                       level is not None and self.level > level):
                self.step()
        finally:
            shutil.rmtree(self.dir, ignore_errors=True)

    def reached(self, level):
        return next((t for t, lv, _, _ in self.log if lv >= level), None)


RACES = ["Human", "Elf", "Gnome", "Dwarf", "Goblin", "Half-Ogre"]
ORDERS = ["Fighter", "Hunter", "Thief", "Healer", "Frair", "Magician"]


def curve(args):
    p = Player(args.script, args.world, args.race, args.order, args.seed)
    p.play_until(seconds=args.hours * 3600)

    def level_at(seconds):
        return max([1] + [lv for t, lv, _, _ in p.log if t <= seconds])

    print("%s %s, %d s a command, seed %d" %
          (RACES[args.race - 1], ORDERS[args.order - 1], SECONDS_PER_COMMAND, args.seed))
    for half in range(1, int(args.hours * 2) + 1):
        print("  after %4.1f h: level %d" % (half / 2, level_at(half * 1800)))
    for t, level, kills, earned in p.log:
        print("  level %2d at %3d min, %4d kills, %5d gold found" % (level, t // 60, kills, earned))
    for t, weapon in p.bought:
        print("  %s bought at %3d min" % (weapon, t // 60))
    print("  at the end: level %d, %d experience, %d gold, %s; %d creatures left for later" %
          (p.level, p.experience, p.gold, p.weapon, p.left))
    if not args.check or (args.race, args.order) != (1, 1):
        return 0
    failed = False
    for level, (low, high) in ((5, LEVEL_5_BAND), (10, LEVEL_10_BAND)):
        t = p.reached(level)
        if t is None or not low <= t <= high:
            print("FAIL: level %d at %s, wanted %d to %d min" %
                  (level, "never" if t is None else "%d min" % (t // 60), low // 60, high // 60))
            failed = True
    return 1 if failed else 0


def blows(args):
    """Every arena measured with the player of its levels and its weapon, over several seeds
    (played side by side, each in a directory of its own)."""

    def measure(arena, weapon, high, seed):
        p = Player(args.script, args.world, seed=seed, hold=weapon)
        p.play_until(level=high)
        return p.blows

    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
        runs = {(arena, seed): pool.submit(measure, arena, weapon, high, seed)
                for arena, _, _, high, weapon in ARENAS for seed in range(1, args.seeds + 1)}
        for arena, place, low, high, weapon in ARENAS:
            by_level = {}  # (kind, level): counts
            for seed in range(1, args.seeds + 1):
                for (where, kind, level, held), counts in runs[arena, seed].result().items():
                    if where == arena and low <= level <= high and held == weapon:
                        total = by_level.setdefault((kind, level), dict.fromkeys(BLOW_LINES, 0))
                        for what, n in counts.items():
                            total[what] += n
            print("%s, levels %d to %d, %s, %d seeds:" % (arena, low, high, weapon, args.seeds))
            for kind in arena_kinds(args.world, place):
                levels = {lv: t for (k, lv), t in by_level.items() if k == kind}
                t = {what: sum(c[what] for c in levels.values()) for what in BLOW_LINES}
                n = sum(t.values())
                share = t["hurt"] / n if n else 0.0
                line = "  %-15s %6d blows: %5.1f%% hurt, %5.1f%% glanced, %5.1f%% dodged" % (
                    kind, n, 100 * share, 100 * t["glanced"] / max(n, 1), 100 * t["dodged"] / max(n, 1))
                if levels:
                    worst = min(levels, key=lambda lv: levels[lv]["hurt"] / sum(levels[lv].values()))
                    w = levels[worst]
                    line += "; the least at level %d: %.1f%% of %d" % (
                        worst, 100 * w["hurt"] / sum(w.values()), sum(w.values()))
                print(line)
                if share < HURT_SHARE:
                    print("FAIL: fewer than %d%% of the blows hurt the %s" % (100 * HURT_SHARE, kind))
                    failed = True
    return 1 if failed and args.check else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("script", type=os.path.abspath)
    parser.add_argument("world")
    parser.add_argument("--hours", type=float, default=EVENING_HOURS + 1.0)
    parser.add_argument("--race", type=int, default=1)
    parser.add_argument("--order", type=int, default=1)
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--blows", action="store_true")
    parser.add_argument("--seeds", type=int, default=BLOWS_SEEDS)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    return blows(args) if args.blows else curve(args)


if __name__ == "__main__":
    sys.exit(main())
