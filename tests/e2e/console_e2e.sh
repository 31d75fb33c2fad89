#!/usr/bin/env bash
# Runs the console demo in a private tmux server at 80 x 25: the window, line input, key
# codes from real terminal sequences, the mouse, a too-small terminal, and every way out
# (normal end, Ctrl-C, SIGTERM, a runtime error) with the screen left readable after exit.
# Usage: console_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
session=demo
. "$src/tests/e2e/tmux_lib.sh"
demo=$build/tests/console_demo
[ -x "$demo" ] || { echo "missing $demo"; exit 1; }
trap 'tm kill-server >/dev/null 2>&1' EXIT

start_demo() {  # start_demo [ENV_SETTINGS...]
  fresh_session \
    "env LC_ALL=C.UTF-8 $* sh -c 'trap : INT TERM HUP; \"$demo\"; echo EXIT=\$?; stty -a | tr \" ;\" \"\\n\\n\" | grep -E \"^-?(icanon|echo|ixon)\$\" | tr \"\\n\" \" \" | sed \"s/^/MODES: /\"; sleep 600'"
  wait_for "Type a line and press Enter:"
}

key_code() {  # key_code TMUX_KEY EXPECTED_CODE
  tm send-keys -t demo "$1"
  wait_for "Key code: $2 " || echo "  (key $1)"
}

# 1. The window, line input with editing, key codes, the normal end.
start_demo
wait_for "╔═════════════════ Console demo ═════════════════╗"
# The program switches the terminal's mouse reporting on, and off again at its end.
mouse_flag() { tm display-message -p -t demo '#{mouse_any_flag}'; }
[ "$(mouse_flag)" = 1 ] || fail "mouse reporting is not on while the program runs"
wait_for "╚════════════════════════════════════════════════╝"
wait_for "░░░░░░░░░║"
wait_for "Colour display: yes"
tm send-keys -t demo -l "helxo"
tm send-keys -t demo BSpace BSpace l o
# Ctrl-S erases one character and Ctrl-Z is ignored: the keys reach the program, not the
# terminal driver (no flow control, no suspension).
tm send-keys -t demo -l "xy"
tm send-keys -t demo C-s C-z C-s Enter
wait_for "You typed: hello"
key_code C-NPage 374
key_code C-PPage 388
key_code F5 319
key_code F10 324
key_code Home 327
key_code End 335
key_code Up 328
key_code Left 331
key_code NPage 337
key_code PPage 329
key_code DC 339
key_code IC 338
key_code BSpace 8
key_code Enter 13
key_code a 97
tm send-keys -t demo -l "é"
wait_for "Key code: 130 "
# Mouse: two presses on one cell, as SGR reports.
tm send-keys -t demo -l $'\e[<0;12;8M\e[<0;12;8m'
wait_for "Key code: 513 at 12,8"
tm send-keys -t demo -l $'\e[<0;12;8M\e[<0;12;8m'
wait_for "Key code: 523 at 12,8"
tm send-keys -t demo Escape
wait_for "EXIT=0"
wait_for "MODES: ixon icanon echo"
[ "$(mouse_flag)" = 0 ] || fail "mouse reporting is still on after the end"
wait_for "Demo finished: hello"
wait_for "╔═╗"
expect_absent "Console demo"

# 2. Ctrl-C in line input: ^C, a line break, exit code 255, the screen left readable.
# The terminal driver throws away unread input when it raises the interrupt, so the typed
# text must be on the screen (read by the program) before Ctrl-C is sent.
start_demo
tm send-keys -t demo -l "abc"
wait_for "║ abc"
tm send-keys -t demo C-c
wait_for "EXIT=255"
wait_for "MODES: ixon icanon echo"
wait_for "abc^C"
wait_for "Console demo"

# 3. SIGTERM while the program waits for a key.
start_demo
pane_pid=$(tm display-message -p -t demo '#{pane_pid}')
demo_pid=$(pgrep -P "$pane_pid" -f console_demo | head -n 1)
if [ -n "$demo_pid" ]; then
  kill -TERM "$demo_pid"
  wait_for "EXIT=255"
  wait_for "MODES: ixon icanon echo"
else
  echo "FAIL: demo process not found"
  failures=$((failures + 1))
fi

# 4. A runtime error: the report after the restored screen, its number as exit code.
start_demo
tm send-keys -t demo -l "fail"
tm send-keys -t demo Enter
wait_for "Runtime error 5 at writing DEMO.TXT."
wait_for "EXIT=5"
wait_for "You typed: fail"

# 5. Too small a terminal: a notice with both sizes; back at 80 x 25 the screen returns.
start_demo
tm resize-window -t demo -x 60 -y 20
wait_for "This program needs a terminal of 80 x 25 cells."
wait_for "This one has 60 x 20."
tm resize-window -t demo -x 80 -y 25
wait_for "Type a line and press Enter:"
wait_for "Console demo"
tm send-keys -t demo -l "ok"
tm send-keys -t demo Enter
wait_for "You typed: ok"
tm send-keys -t demo Escape
wait_for "EXIT=0"

# 6. Other terminals: a monochrome one takes the monochrome path; the Linux console's keys;
# a locale without UTF-8 still draws the frame (line-drawing set) and works.
start_demo TERM=xterm-mono
wait_for "Colour display: no"
tm send-keys -t demo Enter
tm send-keys -t demo F5
wait_for "Key code: 319 "
start_demo TERM=linux
wait_for "Colour display: yes"
tm send-keys -t demo Enter
tm send-keys -t demo -l $'\e[[E'
wait_for "Key code: 319 "
tm send-keys -t demo -l $'\e[6;5~'
wait_for "Key code: 374 "
# The console's Shift-Tab, and a mouse press as the console reports it (X10, from gpm).
tm send-keys -t demo -l $'\e\t'
wait_for "Key code: 271 "
tm send-keys -t demo -l $'\e[M *$\e[M#*$'
wait_for "Key code: 513 at 10,4"
# xterm's terminfo names the modified keys (kNXT5, kPRV5, kLFT5): the key decoder knows them.
start_demo TERM=xterm-256color
tm send-keys -t demo Enter
key_code C-PPage 388
key_code C-NPage 374
key_code C-Left 371
key_code End 335
key_code F10 324
start_demo LC_ALL=C
wait_for "Colour display: yes"
tm send-keys -t demo -l "plain"
tm send-keys -t demo Enter
wait_for "You typed: plain"
tm send-keys -t demo Escape
wait_for "EXIT=0"
wait_for "Demo finished: plain"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "console e2e: all checks passed"
