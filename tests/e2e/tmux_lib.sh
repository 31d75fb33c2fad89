# Helpers shared by the end-to-end tests (sourced, not run by ctest): one program at a time in
# a private tmux server at 80 x 25, waits on its screen, and its exit code left in a file.
#   Needs: session (the tmux session's name) set by the caller; scratch (a directory) for
#   exit_code and expect_exit. Also used by the benchmarks in scripts/ (through scripts/lib.sh),
#   which run under `set -e`: a step that may fail says so (`|| true`).

command -v tmux >/dev/null 2>&1 || { echo "tmux missing: skipped"; exit 77; }

server=${server:-zelk$$}
tm() { tmux -L "$server" -f /dev/null "$@"; }
failures=0

screen_now() { tm capture-pane -p -t "$session" 2>/dev/null; }

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits up to 20 s for a text on the screen.
wait_for() {
  local i
  for i in $(seq 1 200); do
    if screen_now | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "never saw: $1"
  screen_now | sed 's/^/  | /'
  return 1
}

# The same, for a text that may wrap from the end of one row to the start of the next (the
# rows are joined; a full row has no trailing blanks to lose).
wait_for_wrapped() {
  local i
  for i in $(seq 1 200); do
    if screen_now | tr -d '\n' | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "never saw: $1"
  screen_now | sed 's/^/  | /'
  return 1
}

# Waits at most SECONDS (a whole number) for a text on the screen, looking every 0.05 s.
wait_within() {  # wait_within SECONDS TEXT
  local i
  for i in $(seq 1 $(($1 * 20))); do
    if screen_now | grep -qF -- "$2"; then return 0; fi
    sleep 0.05
  done
  fail "not within $1 s: $2"
  screen_now | sed 's/^/  | /'
  return 1
}

expect_absent() {
  if screen_now | grep -qF -- "$1"; then fail "still on the screen: $1"; fi
}

# Runs COMMAND in a new session on a fresh server. Killing the last session makes the old
# server exit while a new-session may still reach it, so wait until it no longer answers.
fresh_session() {  # fresh_session COMMAND
  tm kill-server >/dev/null 2>&1 || true
  local i
  for i in $(seq 1 50); do tm list-sessions >/dev/null 2>&1 || break; sleep 0.1; done
  tm new-session -d -s "$session" -x 80 -y 25 "$1"
}

# Waits up to 60 s for the program to end; prints the exit code it left in $scratch/rc.
exit_code() {
  local i
  for i in $(seq 1 600); do
    if [ -s "$scratch/rc" ]; then cat "$scratch/rc"; return 0; fi
    sleep 0.1
  done
  echo "none"
}

expect_exit() {  # expect_exit CODE WHAT
  local code
  code=$(exit_code)
  [ "$code" = "$1" ] || fail "$2: exit code $code, expected $1"
}

# Checks the colours of screen cells as the terminal received them (capture-pane -e), by
# tests/e2e/pane_colours.py: expect_colours WHAT ROW COL "CHAR FG/BG" [ROW COL "CHAR FG/BG" ...]
expect_colours() {
  local what=$1
  shift
  local capture got
  capture=$(tm capture-pane -e -p -t "$session")
  while [ $# -ge 3 ]; do
    got=$(printf '%s\n' "$capture" | python3 "$src/tests/e2e/pane_colours.py" "$1" "$2")
    [ "$got" = "$3" ] || fail "$what: row $1 column $2 is '$got', expected '$3'"
    shift 3
  done
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "all passed"
  exit 0
}
