#!/usr/bin/env python3
"""Prints the 80x25 screen that the bytes of a file draw on a terminal (the model of
terminal_answers.py): for tests that record what a program wrote, with script(1) or otherwise.

usage: screen_of.py FILE
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_answers import Screen  # noqa: E402

screen = Screen()
with open(sys.argv[1], "rb") as f:
    screen.feed(f.read())
print("\n".join(screen.lines()))
