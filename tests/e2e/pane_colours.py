#!/usr/bin/env python3
"""Colours of screen cells in a tmux pane captured with `capture-pane -e -p` (standard input).

Usage: pane_colours.py ROW COL [ROW COL ...]   (1-based, as the programs count)
Prints one line per cell: its character, then foreground/background as the colour numbers of
the SGR codes tmux wrote (0-7, 8-15 for the bright ones, N of 38;5;N, "d" for the terminal's
default); bold is shown as "+bold".
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(line, state):
    """The cells of one captured row; `state` (fg, bg, bold) carries over from the row before,
    since tmux writes an SGR code only where the colours change."""
    fg, bg, bold = state
    out = []
    pos = 0
    while pos < len(line):
        m = SGR.match(line, pos)
        if m:
            codes = [int(c) if c else 0 for c in m.group(1).split(";")]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0:
                    fg, bg, bold = "d", "d", False
                elif c == 1:
                    bold = True
                elif c == 22:
                    bold = False
                elif 30 <= c <= 37:
                    fg = str(c - 30)
                elif 90 <= c <= 97:
                    fg = str(c - 90 + 8)
                elif 40 <= c <= 47:
                    bg = str(c - 40)
                elif 100 <= c <= 107:
                    bg = str(c - 100 + 8)
                elif c == 39:
                    fg = "d"
                elif c == 49:
                    bg = "d"
                elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                    if c == 38:
                        fg = str(codes[i + 2])
                    else:
                        bg = str(codes[i + 2])
                    i += 2
                i += 1
            pos = m.end()
            continue
        if line[pos] == "\x1b":  # another escape: skip it
            pos += 1
            continue
        out.append((line[pos], fg, bg, bold))
        pos += 1
    return out, (fg, bg, bold)


def main():
    rows = []
    state = ("d", "d", False)
    for text in sys.stdin.read().split("\n"):
        row_cells, state = cells(text, state)
        rows.append(row_cells)
    args = sys.argv[1:]
    for k in range(0, len(args) - 1, 2):
        row, col = int(args[k]), int(args[k + 1])
        line = rows[row - 1] if row - 1 < len(rows) else []
        if col - 1 < len(line):
            ch, fg, bg, bold = line[col - 1]
            print(f"{ch} {fg}/{bg}{'+bold' if bold else ''}")
        else:
            print("none")


if __name__ == "__main__":
    main()
