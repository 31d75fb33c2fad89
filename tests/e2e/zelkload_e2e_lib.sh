# Shared helpers of the zelkload end-to-end tests (sourced, not run by ctest): a private tmux
# server at 80 x 25, the program started in a scratch directory with its exit code and
# process id written to files, and waits on the screen.
#   Needs: build, src set by the caller.

session=zl
server=zelkload$$
. "$src/tests/e2e/tmux_lib.sh"
command -v python3 >/dev/null 2>&1 || { echo "python3 missing: skipped"; exit 77; }
zelkload=$build/zelkload
[ -x "$zelkload" ] || { echo "missing $zelkload"; exit 1; }
records_py=$src/tests/e2e/zelkload_records.py

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelkload-e2e.XXXXXX")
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

# Starts zelkload in the scratch directory (a fresh session); its exit code goes to
# $scratch/rc when it ends, its process id to $scratch/pid.
start_zelkload() {
  rm -f "$scratch/rc" "$scratch/pid"
  fresh_session \
    "cd '$scratch' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; sh -c \"echo \\\$\\\$ > pid; exec \\\"$zelkload\\\"\"; echo \$? > rc; sleep 600'"
  wait_for "Your choice (V B or Q)?"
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
