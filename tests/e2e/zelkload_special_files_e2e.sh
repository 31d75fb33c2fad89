#!/usr/bin/env bash
# zelkload in tmux at 80 x 25 at the edges of the operating system: a FIFO or a directory
# typed as the ZEX file is refused at once and named for what it is (the program never waits
# for a writer), and a file-size limit (ulimit -f) makes the data file's write fail, reported
# as "Fatal Error: File write error" with the database closed correctly, instead of the
# signal killing the run.
# Usage: zelkload_special_files_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkload_e2e_lib.sh"
gen_zex=$build/bench/gen_zex

# Starts zelkload as start_zelkload does, under a file-size limit of KB kilobytes.
start_zelkload_limited() {  # start_zelkload_limited KB
  rm -f "$scratch/rc" "$scratch/pid"
  fresh_session \
    "cd '$scratch' && env LC_ALL=C.UTF-8 bash -c 'trap : INT TERM HUP; ulimit -f $1; bash -c \"echo \\\$\\\$ > pid; exec \\\"$zelkload\\\"\"; echo \$? > rc; sleep 600'"
  wait_for "Your choice (V B or Q)?"
}

# 1. A FIFO, then a directory, typed as the ZEX file: each named for what it is, and the retry question; Q.
mkfifo "$scratch/slow.zex"
mkdir "$scratch/dir.zex"
start_zelkload
begin_with_database "fifodb" y
wait_for "File created successfully"
type_input "slow.zex"
wait_for "Error. slow.zex is not a regular file."
wait_for "Press Q to QUIT to DOS or any other key to try again..."
tm send-keys -t zl x
sleep 0.2
tm send-keys -t zl -l "dir.zex"
tm send-keys -t zl Enter
wait_for "Error. dir.zex is a directory, not a ZEX file."
tm send-keys -t zl q
expect_exit 0 "Q after a FIFO and a directory as the ZEX file"

# 2. A file-size limit of 2000 KB while loading 10,000 records (about 1,900 fit).
if [ -x "$gen_zex" ]; then
  "$gen_zex" 10000 "$scratch/TEN.ZEX"
  start_zelkload_limited 2000
  begin_with_database "limdb" y
  type_input "TEN.ZEX"
  wait_for "Fatal Error: File write error"
  expect_exit 1 "load past the file-size limit"
  # Closed correctly: update flag 0, header counts equal to the whole slots, each record
  # the matching one of the ZEX file, and no piece of the slot that did not fit.
  size=$(stat -c %s "$scratch/limdb.DAT")
  [ $((size % 1071)) = 0 ] || fail "limdb.DAT ends in $((size % 1071)) bytes of a slot"
  got=$(python3 "$records_py" closed "$scratch/limdb.DAT" "$scratch/TEN.ZEX" --prefix) ||
    fail "after the file-size limit: $got"
  echo "file-size limit: $got of 10000 records stored"
  case $got in
    ''|*[!0-9]*) ;;
    *) { [ "$got" -gt 1000 ] && [ "$got" -lt 10000 ]; } || fail "records stored: $got";;
  esac
else
  echo "no $gen_zex: file-size limit case skipped"
fi

finish
