#!/usr/bin/env python3
"""Lists the program's mapped top-level X windows as seen from outside, one per line:
   <id> <x> <y> <width> <height> <name>
Wine's 1x1 helper windows are left out. Usage: xbars.py [CLASS]  (default kreuzlicht.exe)"""
import re
import subprocess
import sys

LINE = re.compile(r'^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \("([^"]*)" "[^"]*"\)\s+'
                  r'(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$')


def windows(wm_class):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        m = LINE.match(line)
        if not m or m.group(3).lower() != wm_class:
            continue
        wid, name, _, w, h, x, y = m.groups()
        if (w, h) == ("1", "1"):
            continue
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
        if "IsViewable" not in info:
            continue
        yield wid, int(x), int(y), int(w), int(h), name or ""


def main():
    wm_class = sys.argv[1].lower() if len(sys.argv) > 1 else "kreuzlicht.exe"
    for wid, x, y, w, h, name in windows(wm_class):
        print(wid, x, y, w, h, name)


if __name__ == "__main__":
    main()
