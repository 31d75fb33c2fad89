#!/usr/bin/env bash
# zelkload in a tmux pane of 60 x 20, too small for its screen: it waits with the notice, and
# Ctrl-C during that wait ends it with code 255 without printing the help screen the user
# never saw. A pane made large enough shows the help screen, and Ctrl-C there prints it.
# Usage: zelkload_small_terminal_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkload_e2e_lib.sh"

# Starts zelkload as start_zelkload does, in a pane of COLS x ROWS.
start_small() {  # start_small COLS ROWS
  rm -f "$scratch/rc" "$scratch/pid"
  tm kill-server >/dev/null 2>&1
  local i
  for i in $(seq 1 50); do tm list-sessions >/dev/null 2>&1 || break; sleep 0.1; done
  tm new-session -d -s zl -x "$1" -y "$2" \
    "cd '$scratch' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; sh -c \"echo \\\$\\\$ > pid; exec \\\"$zelkload\\\"\"; echo \$? > rc; sleep 600'"
  wait_for "This program needs a terminal of 80 x 25 cells."
}

# 1. Ctrl-C while waiting: nothing of the help screen, before or after the end.
start_small 60 20
expect_absent "ZELKLOAD 1.0 (a ZELK utility)"
tm send-keys -t zl C-c
expect_exit 255 "Ctrl-C while the terminal is too small"
sleep 0.3
expect_absent "ZELKLOAD 1.0 (a ZELK utility)"
expect_absent "Your choice (V B or Q)?"

# 2. Made large enough, the help screen is drawn; Ctrl-C then prints it after the end.
start_small 60 20
tm resize-window -t zl -x 80 -y 25
wait_for "Your choice (V B or Q)?"
tm send-keys -t zl C-c
expect_exit 255 "Ctrl-C on the help screen"
wait_for "Your choice (V B or Q)? ^C"
wait_for "The primary function of this utility is to read back into ZELK"

finish
