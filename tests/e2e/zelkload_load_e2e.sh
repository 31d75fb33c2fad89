#!/usr/bin/env bash
# zelkload on a real terminal (tmux, 80 x 25): a new database created and loaded with a ZEX
# converted from a real download, checked record by record; the same text appended to it;
# a missing input file, then a retry; Q on each help screen; the exit codes of the ways out.
# Usage: zelkload_load_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkload_e2e_lib.sh"

# The ZEX: converted from a real MEDLINE download with the converter's own code when the
# download and the converter benchmark are there; else the converter's checked-in output of
# that download; else a generated one. The download is stored with Unix line ends; it is
# given DOS line ends first, as a DOS user's copy has them (a lone LF does not end a line).
download=$src/../shared/testdata/external/medline/metaknowledge_medline_test.medline
checked_in=$src/converter/testdata/medline/metaknowledge_medline_test.medline.zex
zex=$scratch/Medline.zex
if [ -f "$download" ] && [ -x "$build/bench/zelkconv_bench" ] &&
   python3 -c 'import sys; d = open(sys.argv[1], "rb").read().replace(b"\r\n", b"\n");
open(sys.argv[2], "wb").write(d.replace(b"\n", b"\r\n"))' "$download" "$scratch/download.txt" &&
   "$build/bench/zelkconv_bench" MEDLINE "$scratch/download.txt" "$zex" "Imported" >/dev/null; then
  echo "ZEX converted from $download"
elif [ -f "$checked_in" ]; then
  cp "$checked_in" "$zex"
  echo "ZEX from $checked_in"
elif [ -x "$build/bench/gen_zex" ]; then
  "$build/bench/gen_zex" 200 "$zex"
  echo "ZEX generated"
else
  echo "no ZEX source: skipped"
  exit 77
fi
records=$(python3 "$records_py" count "$zex")
[ "$records" -gt 100 ] || { echo "the ZEX holds only $records records"; exit 1; }
echo "$records records"

# 1. A new database: created, loaded, the completion screen, every field stored.
start_zelkload
begin_with_database "newdb.dat" y
wait_for "Error. Database file newdb.DAT not found."
wait_for "File created successfully"
type_input "medline.ZEX"   # found without regard to letter case
wait_for "Conversion complete.  $records records were added to newdb"
wait_for "Remember to reindex this new data when you next activate ZELK!"
expect_exit 0 "normal end"
[ -f "$scratch/newdb.DAT" ] && [ -f "$scratch/newdb.IX" ] || fail "newdb.DAT / newdb.IX missing"
[ "$(stat -c %s "$scratch/newdb.IX")" = 9640 ] || fail "index file of a new database"
got=$(python3 "$records_py" closed "$scratch/newdb.DAT" "$zex") || fail "round trip: $got"
[ "$got" = "$records" ] || fail "round trip: $got of $records records"

# 2. The same text appended to the existing database (no creation question this time).
start_zelkload
begin_with_database "NEWDB"
type_input "$zex"
wait_for "Conversion complete.  $records records were added to NEWDB"
expect_exit 0 "append"
screen_now | grep -qF "create new database" && fail "asked to create an existing database"
got=$(python3 "$records_py" closed "$scratch/newdb.DAT" "$zex" --before "$records") ||
  fail "append: $got"
got=$(python3 "$records_py" closed "$scratch/newdb.DAT" "$zex" --more) || fail "append: $got"

# 3. A missing input file, then a retry with one that exists.
start_zelkload
begin_with_database "newdb"
type_input "nosuch.zex"
wait_for "Error. nosuch.zex not found."
wait_for "Press Q to QUIT to DOS or any other key to try again..."
tm send-keys -t zl x
sleep 0.2
tm send-keys -t zl -l "$zex"
tm send-keys -t zl Enter
wait_for "Conversion complete.  $records records were added to newdb"
expect_exit 0 "retry"
got=$(python3 "$records_py" closed "$scratch/newdb.DAT" "$zex" --before $((2 * records))) ||
  fail "retry: $got"

# 4. Q on each help screen, and the other ways out.
start_zelkload
tm send-keys -t zl q
expect_exit 0 "Q on screen A"
start_zelkload
tm send-keys -t zl v
wait_for "Your choice (B M or Q)?"
tm send-keys -t zl Q
expect_exit 0 "Q on screen B"
start_zelkload
tm send-keys -t zl v
wait_for "Your choice (B M or Q)?"
tm send-keys -t zl Right   # read as 0 (redraw), then its scan code 4D: M
wait_for "Your choice (Q or B)?"
wait_for "== Final pointers =="
tm send-keys -t zl q
expect_exit 0 "Q on screen C"
# The last screen stays readable on the terminal after the program has ended.
wait_for "Your choice (Q or B)?"

start_zelkload
begin_with_database ""
wait_for "Halting..."
expect_exit 0 "empty database name"

start_zelkload
begin_with_database "absent" Q
expect_exit 0 "Q before creating"
[ -e "$scratch/absent.DAT" ] && fail "Q before creating made a database"

start_zelkload
begin_with_database "newdb"
type_input "missing.zex"
wait_for "Press Q to QUIT to DOS or any other key to try again..."
tm send-keys -t zl q
expect_exit 0 "Q after a missing input file"

# Ctrl-C at a key wait ends the run with 255.
start_zelkload
tm send-keys -t zl v
wait_for "Your choice (B M or Q)?"
tm send-keys -t zl C-c
expect_exit 255 "Ctrl-C at a help screen"
wait_for "^C"

# A database left open (update flag 1) is refused: alarm, advice, exit code 1.
cp "$scratch/newdb.DAT" "$scratch/broken.DAT"
cp "$scratch/newdb.IX" "$scratch/broken.IX"
printf '\001' | dd of="$scratch/broken.DAT" bs=1 seek=20 conv=notrunc status=none
start_zelkload
begin_with_database "broken"
wait_for "ERROR!  Having a problem opening your database file."
wait_for "You may need to run ZELKNDX on the file before continuing."
expect_exit 1 "open failure"

finish
