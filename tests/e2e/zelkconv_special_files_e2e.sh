#!/usr/bin/env bash
# zelkconv in tmux at 80 x 25 at the edges of the operating system: a FIFO is not offered by
# the file picker, an existing FIFO or directory named as the ZEX file gets the run-time
# error report at once (the program never waits for a reader), and a file-size limit
# (ulimit -f) makes the ZEX write fail with EFBIG and its report instead of killing the run,
# leaving an existing ZEX as it was.
# Usage: zelkconv_special_files_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkconv_e2e_lib.sh"
gen=$build/bench/gen_download

# Starts zelkconv as start_zelkconv does, under a file-size limit of KB kilobytes.
start_zelkconv_limited() {  # start_zelkconv_limited KB
  rm -f "$scratch/rc"
  fresh_session \
    "cd '$scratch' && env LC_ALL=C.UTF-8 bash -c 'trap : INT TERM HUP; ulimit -f $1; \"$zelkconv\"; echo \$? > rc; sleep 600'"
  wait_for "QUIT to DOS"
}

# 1. A FIFO matching the masks is not listed; the regular file beside it is.
printf 'PMID- 1\r\nTI  - x\r\n\r\n' > "$scratch/one.txt"
mkfifo "$scratch/slow.txt"
start_zelkconv
send m
wait_for " Select Input File "
wait_for "one.txt"
expect_absent "slow.txt"
send Escape
sleep 0.2
send q
expect_exit 0 "picker with a FIFO beside the download"

# 2. An existing FIFO named as the ZEX file (no reader): the report with ENXIO (6) at once.
mkfifo "$scratch/OUTF.ZEX"
start_zelkconv
convert_first_file "OUTF"
expect_exit 6 "FIFO as the ZEX file"
wait_for "Runtime error 6 at creating OUTF.ZEX."
rm -f "$scratch/OUTF.ZEX"

# 3. A directory named as the ZEX file: EISDIR (21).
mkdir "$scratch/DIRF.ZEX"
start_zelkconv
convert_first_file "DIRF"
expect_exit 21 "directory as the ZEX file"
wait_for "Runtime error 21 at creating DIRF.ZEX."
rmdir "$scratch/DIRF.ZEX"

# 4. A file-size limit of 100 KB: the write past it fails with EFBIG (27), reported as any
# write failure; the ZEX written so far was a temporary, which is gone, and the old OUT.ZEX
# is as it was.
if [ -x "$gen" ]; then
  rm -f "$scratch"/*
  "$gen" MEDLINE 1 "$scratch/big.txt" >/dev/null
  printf 'old ZEX\r\n' > "$scratch/OUT.ZEX"
  start_zelkconv_limited 100
  convert_first_file "OUT"
  expect_exit 27 "ZEX past the file-size limit"
  wait_for "Runtime error 27 at writing OUT.ZEX."
  [ "$(cat "$scratch/OUT.ZEX")" = "$(printf 'old ZEX\r\n')" ] ||
    fail "the old OUT.ZEX changed: $(stat -c %s "$scratch/OUT.ZEX" 2>/dev/null) bytes"
  ls -A "$scratch" | grep -q '^\.zelkconv-' && fail "the temporary was left behind"
else
  echo "no $gen: file-size limit case skipped"
fi

finish
