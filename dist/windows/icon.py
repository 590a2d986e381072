#!/usr/bin/env python3
"""Writes a Windows icon file that holds a PNG picture as it is (Windows Vista and later read
PNG in icons).

usage: icon.py PICTURE.png OUT.ico
"""
import struct
import sys

with open(sys.argv[1], "rb") as f:
    png = f.read()
if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
    sys.exit("%s: not a PNG picture" % sys.argv[1])
width, height = struct.unpack(">II", png[16:24])
if not 0 < width <= 256 or not 0 < height <= 256:
    sys.exit("%s: an icon is at most 256x256, not %dx%d" % (sys.argv[1], width, height))
# The header (reserved, type 1 = icon, one picture), then the picture's entry: its size (0 for
# 256), no palette, one plane, 32 bits, the bytes and where they start.
header = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
with open(sys.argv[2], "wb") as f:
    f.write(header + entry + png)
