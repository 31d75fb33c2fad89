#!/usr/bin/env bash
# The console demo in a private tmux server at 80 x 25 on terminals unlike xterm: without an
# alternate screen (TERM=linux, vt100) the last screen is left as it is and not printed a
# second time after the end; outside a UTF-8 locale (LC_ALL=C) nothing the program writes,
# the text printed after the end included, has a byte above 127. Under the sanitizers this
# is also the Linux-console run (curses loads libgpm there), which must end with code 0.
# Usage: console_terminals_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
session=demo
. "$src/tests/e2e/tmux_lib.sh"
demo=$build/tests/console_demo
[ -x "$demo" ] || { echo "missing $demo"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/console-terminals.XXXXXX")
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$scratch"' EXIT

start_demo() {  # start_demo [ENV_SETTINGS...]
  fresh_session \
    "env LC_ALL=C.UTF-8 $* sh -c 'trap : INT TERM HUP; \"$demo\"; echo EXIT=\$?; sleep 600'"
  # Everything the pane is sent from here on, byte for byte.
  tm pipe-pane -t demo -o "cat > '$scratch/raw'"
  wait_for "Type a line and press Enter:"
}

# Types a line, ends the demo with Esc and waits for its exit code.
finish_demo() {  # finish_demo LINE
  tm send-keys -t demo -l "$1"
  tm send-keys -t demo Enter
  wait_for "You typed: $1"
  tm send-keys -t demo Escape
  wait_for "EXIT=0"
}

# The pane with its scrollback.
whole_pane() { tm capture-pane -p -S - -t demo; }

# 1. Terminals without an alternate screen: the last screen once, no second copy below it.
for term in linux vt100; do
  start_demo TERM=$term
  finish_demo "once-$term"
  count=$(whole_pane | grep -cF "Demo finished: once-$term")
  [ "$count" = 1 ] || fail "TERM=$term: the last screen appears $count times"
done

# 2. An xterm-like terminal (alternate screen): the last screen is printed after the end.
start_demo TERM=xterm-256color
finish_demo "kept"
wait_for "Demo finished: kept"
wait_for "╔═╗"

# 3. Outside a UTF-8 locale: no byte above 127 in anything sent to the terminal, while the
# last screen is printed after the end in ASCII.
start_demo LC_ALL=C TERM=xterm-256color
finish_demo "plain"
wait_for "Demo finished: plain"
wait_for "+=+"
sleep 0.3
if [ ! -s "$scratch/raw" ]; then
  fail "nothing recorded of the LC_ALL=C run"
elif LC_ALL=C grep -q $'[\x80-\xff]' "$scratch/raw"; then
  fail "LC_ALL=C: bytes above 127 sent: $(LC_ALL=C grep -ao $'[\x80-\xff]\+' "$scratch/raw" | head -n 3 | od -An -tx1 | head -n 2)"
fi

finish
