# Shared helpers of the zelkconv end-to-end tests (sourced, not run by ctest): a private tmux
# server at 80 x 25, the real program started in a scratch directory with its exit code
# written to a file, and waits on the screen.
#   Needs: build, src set by the caller.

session=zc
server=zelkconv$$
. "$src/tests/e2e/tmux_lib.sh"
zelkconv=$build/zelkconv
[ -x "$zelkconv" ] || { echo "missing $zelkconv"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelkconv-e2e.XXXXXX")
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$scratch"' EXIT

# Starts zelkconv in the scratch directory (a fresh session) and waits for its menu; the
# exit code goes to $scratch/rc when it ends.
start_zelkconv() {
  rm -f "$scratch/rc"
  fresh_session \
    "cd '$scratch' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; \"$zelkconv\"; echo \$? > rc; sleep 600'"
  wait_for "QUIT to DOS"
}

send() { tm send-keys -t zc "$@"; }
type_text() { tm send-keys -t zc -l "$1"; }

# What unix2dos does: a CR before every LF that has none.
to_dos() { sed 's/\r$//; s/$/\r/' "$1"; }

# From the menu: MEDLINE, the first file the picker lists, the output name and the subject
# (none when not given).
convert_first_file() {  # convert_first_file OUTPUT_NAME [SUBJECT]
  send m
  wait_for " Select Input File " || return 1
  send Enter
  wait_for "Name for Output File (ZEX extension automatic):" || return 1
  type_text "$1"
  send Enter
  wait_for "You may enter a SUBJECT field in the box below." || return 1
  [ -n "${2:-}" ] && type_text "$2"
  send Enter
}
