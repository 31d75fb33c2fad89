#!/usr/bin/env bash
# zelkload stopped in the middle of a long load, on a real terminal (tmux, 80 x 25):
#   - Ctrl-C: exit code 255, and the database is closed correctly (update flag 0, header
#     counts equal to the records stored, every stored record intact); it opens again;
#   - kill -9: every record written before is intact, the update flag stays 1, and the next
#     run reports the open failure and advises ZELKNDX (exit code 1) and names the repair;
#     `zelkload --repair` keeps every record, and the screens load into it again.
# Usage: zelkload_interrupt_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkload_e2e_lib.sh"
[ -x "$build/bench/gen_zex" ] || { echo "missing $build/bench/gen_zex"; exit 1; }

# Long enough that the load takes well over a second on a fast machine.
n=300000
zex=$scratch/LONG.ZEX
"$build/bench/gen_zex" "$n" "$zex"

# Waits for the load to be under way: full rows of marks (they soon push the working line
# off the top of the screen).
wait_loading() {
  wait_for "********************************************************************************"
}

# 1. Ctrl-C during the load.
start_zelkload
begin_with_database "brk" y
type_input "$zex"
wait_loading
tm send-keys -t zl C-c
expect_exit 255 "Ctrl-C during the load"
wait_for_wrapped "*^C"  # right after the stars, wherever the row ends
got=$(python3 "$records_py" closed "$scratch/brk.DAT" "$zex" --prefix) || fail "after Ctrl-C: $got"
echo "Ctrl-C: $got of $n records stored"
wait_for "$got records were added before the break."
case $got in
  ''|*[!0-9]*) ;;
  *) { [ "$got" -gt 0 ] && [ "$got" -lt "$n" ]; } || fail "Ctrl-C was not during the load ($got)";;
esac
# The database opens again: a load of a small file is appended after the stored records.
printf '**\r\nA1: after the break\r\n**\r\n' > "$scratch/one.zex"
start_zelkload
begin_with_database "brk"
type_input "one.zex"
wait_for "Conversion complete.  1 records were added to brk"
expect_exit 0 "load after Ctrl-C"
python3 "$records_py" closed "$scratch/brk.DAT" "$scratch/one.zex" --before "${got:-0}" >/dev/null ||
  fail "the load after Ctrl-C"

# 2. kill -9 during the load.
start_zelkload
begin_with_database "kil" y
type_input "$zex"
wait_loading
kill -9 "$(cat "$scratch/pid")"
sleep 0.3
got=$(python3 "$records_py" crashed "$scratch/kil.DAT" "$zex") || fail "after kill -9: $got"
echo "kill -9: $got of $n records written"
case $got in
  ''|*[!0-9]*) ;;
  *) [ "$got" -gt 0 ] || fail "no record written before kill -9";;
esac
before=$(md5sum < "$scratch/kil.DAT")
start_zelkload
begin_with_database "kil"
wait_for "ERROR!  Having a problem opening your database file."
wait_for "You may need to run ZELKNDX on the file before continuing."
wait_for "Not closed correctly: zelkload --repair kil mends it."
expect_exit 1 "open after kill -9"
[ "$(md5sum < "$scratch/kil.DAT")" = "$before" ] || fail "the refused open changed the data file"
(cd "$scratch" && "$zelkload" --repair kil >repair.out 2>&1) || fail "repair: $(cat "$scratch/repair.out")"
sed -E ':a; s/([0-9]),([0-9]{3})/\1\2/; ta' "$scratch/repair.out" |
  grep -qx "kil.DAT: kept $got records, cut [0-9]* bytes; 0 slots free." ||
  fail "the repair did not keep the $got records: $(cat "$scratch/repair.out")"
python3 "$records_py" closed "$scratch/kil.DAT" "$zex" --prefix >/dev/null || fail "after the repair"
start_zelkload
begin_with_database "kil"
type_input "one.zex"
wait_for "Conversion complete.  1 records were added to kil"
expect_exit 0 "load after the repair"

finish
