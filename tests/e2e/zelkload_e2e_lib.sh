# Shared helpers of the zelkload end-to-end tests (sourced, not run by ctest): a private tmux
# server at 80 x 25, the program started in a scratch directory with its exit code and
# process id written to files, and waits on the screen.
#   Needs: build, src set by the caller.

command -v tmux >/dev/null 2>&1 || { echo "tmux missing: skipped"; exit 77; }
command -v python3 >/dev/null 2>&1 || { echo "python3 missing: skipped"; exit 77; }
zelkload=$build/zelkload
[ -x "$zelkload" ] || { echo "missing $zelkload"; exit 1; }
records_py=$src/tests/e2e/zelkload_records.py

server=zelkload$$
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelkload-e2e.XXXXXX")
tm() { tmux -L "$server" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  # A program ended by the hang-up may still be closing its database in the directory.
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$scratch" 2>/dev/null && return 0
    sleep 0.3
  done
}
trap cleanup EXIT
failures=0

screen_now() { tm capture-pane -p -t zl 2>/dev/null; }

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

# Starts zelkload in the scratch directory (a fresh session); its exit code goes to
# $scratch/rc when it ends, its process id to $scratch/pid.
start_zelkload() {
  rm -f "$scratch/rc" "$scratch/pid"
  # A fresh server for every start: killing the last session makes the old server exit
  # while a new-session may still reach it, so wait until it no longer answers.
  tm kill-server >/dev/null 2>&1
  local _i
  for _i in $(seq 1 50); do tm list-sessions >/dev/null 2>&1 || break; sleep 0.1; done
  tm new-session -d -s zl -x 80 -y 25 \
    "cd '$scratch' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; sh -c \"echo \\\$\\\$ > pid; exec \\\"$zelkload\\\"\"; echo \$? > rc; sleep 600'"
  wait_for "Your choice (V B or Q)?"
}

# Waits up to 60 s for the program to end; prints its exit code.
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

# Keys: b past the help screens, a database name, the answer to the creation question.
begin_with_database() {  # begin_with_database NAME [CREATE_ANSWER]
  tm send-keys -t zl b
  wait_for "Database (up to 8 characters, .DAT extension assumed):" || return 1
  tm send-keys -t zl -l "$1"
  tm send-keys -t zl Enter
  if [ $# -ge 2 ]; then
    wait_for "Press Q to Quit...any other key to create new database." || return 1
    tm send-keys -t zl "$2"
  fi
}

type_input() {  # type_input NAME
  wait_for "Enter name of file to process (e.g., ZELKLIST.ZEX)?" || return 1
  tm send-keys -t zl -l "$1"
  tm send-keys -t zl Enter
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "all passed"
  exit 0
}
