#!/usr/bin/env bash
# zelkconv in tmux at 80 x 25: the colours of its screens as the terminal receives them
# (capture-pane -e), so that a swapped pair of colours (red for blue, say) is caught. PC
# attributes: background 0x0F (bright white on black), intro window 0x30 (black on cyan) with
# its titles in 0x31 (blue on cyan), the file window 0x17 (grey on blue) with its title in
# 0x1F (bright white on blue), the key line 0x30.
# Usage: zelkconv_colours_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkconv_e2e_lib.sh"
command -v python3 >/dev/null 2>&1 || { echo "python3 missing: skipped"; exit 77; }

touch "$scratch/one.txt"
start_zelkconv
wait_for "For ZELK 5.40 or later"
expect_colours "menu screen" \
  1 1 "▒ 15/0" \
  3 7 "Z 4/6" \
  3 53 "F 4/6" \
  5 10 "U 0/6" \
  4 4 "│ 0/6"
send m
wait_for " Select Input File "
wait_for "one.txt"
expect_colours "file window" \
  3 4 "╓ 7/4" \
  3 35 "l 15/4" \
  25 2 "← 0/6"
send Escape
expect_exit 0 "Esc in the file window"

finish
