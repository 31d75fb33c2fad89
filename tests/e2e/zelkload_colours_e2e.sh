#!/usr/bin/env bash
# zelkload in tmux at 80 x 25: its screens are in the attribute the console starts with, 0x07
# (grey on black), as the terminal receives them (capture-pane -e), never bright, never in a
# colour of their own.
# Usage: zelkload_colours_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkload_e2e_lib.sh"

start_zelkload
expect_colours "help screen A" \
  1 1 "Z 7/0" \
  2 1 "─ 7/0" \
  5 1 "T 7/0"
tm send-keys -t zl q
expect_exit 0 "Q on help screen A"

finish
