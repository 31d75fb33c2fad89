#!/usr/bin/env bash
# zelkconv's final report in tmux at 80 x 25 on terminals unlike xterm: without an alternate
# screen (TERM=linux) it stays on the screen once and is not printed a second time after the
# end; outside a UTF-8 locale (LC_ALL=C) no byte the program sends is above 127, the report
# printed after the end included.
# Usage: zelkconv_terminals_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkconv_e2e_lib.sh"

# Starts zelkconv as start_zelkconv does, with the environment settings given, recording
# every byte sent to the pane in $scratch/raw.
start_zelkconv_env() {  # start_zelkconv_env ENV_SETTINGS...
  rm -f "$scratch/rc" "$scratch/raw"
  fresh_session \
    "cd '$scratch' && env LC_ALL=C.UTF-8 $* sh -c 'trap : INT TERM HUP; \"$zelkconv\"; echo \$? > rc; sleep 600'"
  tm pipe-pane -t zc -o "cat > '$scratch/raw'"
  wait_for "QUIT to DOS"
}

printf 'PMID- 1\r\nTI  - A title\r\n\r\nPMID- 2\r\nTI  - Another\r\n\r\n' > "$scratch/in.txt"

# 1. The Linux console: the final report once, with scrollback.
start_zelkconv_env TERM=linux
convert_first_file "LIN"
expect_exit 0 "conversion under TERM=linux"
wait_for "  Records written to import file: 2"
count=$(tm capture-pane -p -S - -t zc | grep -cF "Records written to import file: 2")
[ "$count" = 1 ] || fail "TERM=linux: the final report appears $count times"

# 2. LC_ALL=C: the screens and the report after the end in 7-bit bytes only.
start_zelkconv_env LC_ALL=C
convert_first_file "ASC"
expect_exit 0 "conversion under LC_ALL=C"
wait_for "  Records written to import file: 2"
sleep 0.3
if [ ! -s "$scratch/raw" ]; then
  fail "nothing recorded of the LC_ALL=C run"
elif LC_ALL=C grep -q $'[\x80-\xff]' "$scratch/raw"; then
  fail "LC_ALL=C: bytes above 127 sent: $(LC_ALL=C grep -ao $'[\x80-\xff]\+' "$scratch/raw" | head -n 3 | od -An -tx1 | head -n 2)"
fi

finish
