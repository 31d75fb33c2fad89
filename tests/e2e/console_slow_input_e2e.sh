#!/usr/bin/env bash
# Slow input on a real terminal (tmux, 80 x 25): the console demo reads a FIFO fed a line
# every 0.2 s, drawing the count after every read as the status window does. The count
# reaches the terminal within a second of each line, although the program writes far fewer
# times than it sends frames by when busy; Ctrl-C and SIGTERM during the wait for input end
# the run within a second with "^C", exit code 255 and the terminal's modes given back.
# Usage: console_slow_input_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
session=demo
. "$src/tests/e2e/tmux_lib.sh"
demo=$build/tests/console_demo
[ -x "$demo" ] || { echo "missing $demo"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/console-slow.XXXXXX")
feeder=
cleanup() {
  [ -n "$feeder" ] && kill "$feeder" 2>/dev/null
  tm kill-server >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

# Starts the demo on a fresh FIFO and a feeder writing LINES lines, one every 0.2 s.
start_reading() {  # start_reading LINES
  rm -f "$scratch/feed" "$scratch/pid"
  mkfifo "$scratch/feed"
  fresh_session \
    "cd '$scratch' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; sh -c \"echo \\\$\\\$ > pid; exec $demo --read feed\"; echo EXIT=\$?; stty -a | tr \" ;\" \"\\n\\n\" | grep -E \"^-?(icanon|echo|ixon)\$\" | tr \"\\n\" \" \" | sed \"s/^/MODES: /\"; sleep 600'"
  wait_for "Waiting for feed"
  (
    for i in $(seq 1 "$1"); do
      printf 'TI  - line %d\r\n' "$i"
      sleep 0.2
    done
  ) > "$scratch/feed" &
  feeder=$!
}

stop_feeder() {
  [ -n "$feeder" ] && kill "$feeder" 2>/dev/null
  wait "$feeder" 2>/dev/null
  feeder=
}

# 1. Each line shows within a second; the end of the input too.
start_reading 8
for n in 1 2 3 4 5 6 7 8; do wait_within 1 "Processing line: $n " || break; done
wait_within 2 "End of input: 8 lines"
tm send-keys -t demo Escape
wait_for "EXIT=0"
stop_feeder

# 2. Ctrl-C while the program waits for the next line.
start_reading 1000
wait_within 1 "Processing line: 3 "
tm send-keys -t demo C-c
wait_within 1 "EXIT=255"
wait_for "MODES: ixon icanon echo"
wait_for "^C"
stop_feeder

# 3. SIGTERM while the program waits for the next line.
start_reading 1000
wait_within 1 "Processing line: 3 "
kill -TERM "$(cat "$scratch/pid")"
wait_within 1 "EXIT=255"
wait_for "MODES: ixon icanon echo"
stop_feeder

# 4. SIGTERM while the open waits for a writer that never comes.
rm -f "$scratch/feed"
mkfifo "$scratch/feed"
fresh_session \
  "cd '$scratch' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; sh -c \"echo \\\$\\\$ > pid; exec $demo --read feed\"; echo EXIT=\$?; sleep 600'"
wait_for "Waiting for feed"
kill -TERM "$(cat "$scratch/pid")"
wait_within 1 "EXIT=255"

finish
