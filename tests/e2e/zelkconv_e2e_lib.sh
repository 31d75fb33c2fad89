# Shared helpers of the zelkconv end-to-end tests (sourced, not run by ctest): a private tmux
# server at 80 x 25, the real program started in a scratch directory with its exit code
# written to a file, and waits on the screen.
#   Needs: build, src set by the caller.

command -v tmux >/dev/null 2>&1 || { echo "tmux missing: skipped"; exit 77; }
zelkconv=$build/zelkconv
[ -x "$zelkconv" ] || { echo "missing $zelkconv"; exit 1; }

server=zelkconv$$
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelkconv-e2e.XXXXXX")
tm() { tmux -L "$server" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$scratch"' EXIT
failures=0

screen_now() { tm capture-pane -p -t zc 2>/dev/null; }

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

expect_absent() {
  if screen_now | grep -qF -- "$1"; then fail "still on the screen: $1"; fi
}

# Starts zelkconv in the scratch directory (a fresh session) and waits for its menu; the
# exit code goes to $scratch/rc when it ends.
start_zelkconv() {
  rm -f "$scratch/rc"
  # A fresh server for every start: killing the last session makes the old server exit
  # while a new-session may still reach it, so wait until it no longer answers.
  tm kill-server >/dev/null 2>&1
  local _i
  for _i in $(seq 1 50); do tm list-sessions >/dev/null 2>&1 || break; sleep 0.1; done
  tm new-session -d -s zc -x 80 -y 25 \
    "cd '$scratch' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; \"$zelkconv\"; echo \$? > rc; sleep 600'"
  wait_for "QUIT to DOS"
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

send() { tm send-keys -t zc "$@"; }
type_text() { tm send-keys -t zc -l "$1"; }

# What unix2dos does: a CR before every LF that has none.
to_dos() { sed 's/\r$//; s/$/\r/' "$1"; }

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "all passed"
  exit 0
}
