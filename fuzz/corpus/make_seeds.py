#!/usr/bin/env python3
"""Writes the hand-made seeds of the command and key decoder fuzz targets (the world and character
targets take theirs straight from world/ and tests/fixtures/). Run it here to rebuild them.

A command seed is a 108-byte character record, little-endian, followed by keys for the line
editor: one byte per key, LF for Enter, 0x01 then scan code and character for any other key."""
import os
import struct

RECORD = struct.Struct("<9sBBxiBB10s5s41xII6shhhhhhBBBBBBBB")
assert RECORD.size == 108

DWARF_FIGHTER = (11, 11, 25, 25, 19, 9)
SHORT_SWORD, BROADSWORD, JERKIN, DRAUGHT, BUN, CANDLE = 1, 6, 30, 50, 60, 70


def record(name, *, order=0, experience=0, level=1, carried=(), vault=(), gold=500, vault_gold=0,
           stats=DWARF_FIGHTER, health=(39, 39), weapon=SHORT_SWORD, armor=JERKIN, map_=0, area=1,
           attacks=(2, 2)):
    return RECORD.pack(
        name.encode(), 3, order, experience, level, 0,
        bytes(carried).ljust(10, b"\0"), bytes(vault).ljust(5, b"\0"),
        gold, vault_gold, bytes(stats),
        0, health[1], 1360, 0, health[0], 0,
        0, weapon, armor, map_, area, 1, attacks[0], attacks[1])


def key(scan, char):
    return bytes([1, scan, char])


KEYPAD_NORTH, KEYPAD_STAR, KEYPAD_MINUS, ALT_4 = key(0x48, 0), key(0x37, 42), key(0x4A, 45), key(0x7B, 0)

COMMANDS = {
    # In the Wick Yard: looking, the status displays, walking with words and the keypad.
    "start": (record("Tarn"), b"look\nl n\nexits\nst\nhe\nep\neq\ni\nhelp\n? shop\nn\ne\nw\n"
              + KEYPAD_NORTH + b"\nlong\nshort\nx\n"),
    # In the arms shop: the table, buying, arming, selling, refusals.
    "shop": (record("Tarn", area=6, carried=[SHORT_SWORD, CANDLE]),
             b"list\nbuy axe\nbuy\nbuy moonsteel\narm axe\nsell short\nsell axe\nsell\nwear jerkin\nun\ndis\n"),
    # In the fencing school: training refused, then granted at the top level.
    "training": (record("Rook", area=5, experience=999), b"buy\nbuy training\nbuy dance\n"),
    "training-top": (record("Titan", area=5, order=5, experience=2147483647, level=255, stats=(255,) * 6,
                            health=(32700, 32700), attacks=(4, 4)), b"buy training\nbuy training\nst\n"),
    # In the counting room: gold and items in and out, near the 32-bit limit too.
    "vault": (record("Vera", area=14, carried=[BUN, CANDLE]),
              b"balance\ndeposit 100\ndeposit bun\nwithdraw 50\nwithdraw bun\nwithdraw 99999999999\nba\n"),
    "vault-limit": (record("Midas", area=14, gold=4294967270, vault_gold=4294967000),
                    b"withdraw 25\nwithdraw 1\ndeposit 296\nba\n"),
    # In the Cinder Pit: challenges and blows from words and the keypad.
    "arena": (record("Brute", area=15, stats=(11, 11, 25, 255, 19, 9), level=40),
              b"challenge\nch\nattack\nA\naa\n" + KEYPAD_STAR + KEYPAD_MINUS + b"attack rat\nl rat\nl lurker\n"),
    # At the ferry stair and in the tavern.
    "services": (record("Tarn", area=9), b"buy\nbuy ride\nx\n"),
    "tavern": (record("Tarn", area=10, carried=[DRAUGHT]), b"talk\nbuy drink\nbuy meal\ndrink draught\neat bun\n"),
    # Items on the floor: drop, get, and a full pack.
    "items": (record("Packer", carried=[CANDLE] * 10), b"drop candle\ndrop candle\nget candle\nget\ni\nthrow x\nuse x\n"),
    # The line editor: Backspace, Esc, Alt keys, long lines and five words.
    "editor": (record("Tarn"), b"lo\x08\x08look\n" + ALT_4 + b"a b c d e\n" + b"w" * 200 + b"\n\x1b"),
}

KEYS = {
    "plain": b"look north\r\x7f\x08\t\x03\x1a\x00",
    "utf8": "é€".encode() + b"\xff\xc3a",
    "escape": b"\x1b\x1b1\x1b5\x1bx",
    "keypad-ss3": b"\x1bOA\x1bOx\x1bOj\x1bOm\x1bOo\x1bOM\x1bOE",
    "cursor-csi": b"\x1b[A\x1b[1;5D\x1b[2~\x1b[5~\x1b[H\x1b[F\x1b[11~\x1b[24~",
    "kitty": b"\x1b[57399u\x1b[57411u\x1b[42;1u\x1b[49;3u\x1b[99;5u\x1b[57414u\x1b[13u",
    "replies": b"\x1b[?1u\x1b[?62;22c\x1bP>|xterm(370)\x1b\\",
    "cut-short": b"\x1b[1;",
}


def write_all(directory, seeds):
    os.makedirs(directory, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)


here = os.path.dirname(os.path.abspath(__file__))
write_all(os.path.join(here, "command"), {name: r + k for name, (r, k) in COMMANDS.items()})
write_all(os.path.join(here, "keys"), KEYS)
