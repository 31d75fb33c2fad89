#!/usr/bin/env bash
# zelkload in tmux at 80 x 25 (UTF-8 terminal): names typed with a PC-set letter name the
# files the shell names so. The database typed as Bücher is Bücher.DAT, and the ZEX file
# typed as müller.ZEX is the UTF-8 file of that name; the screens show both as typed.
# Usage: zelkload_typed_names_e2e.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkload_e2e_lib.sh"

printf '**\r\nA1: Smith J\r\nT1: A title\r\n**\r\n' > "$scratch/müller.ZEX"
start_zelkload
begin_with_database "Bücher" y
wait_for "Error. Database file Bücher.DAT not found."
type_input "müller.ZEX"
wait_for "Conversion complete.  1 records were added to Bücher"
expect_exit 0 "load"
ls "$scratch" | grep -qx "Bücher.DAT" || fail "ls does not list Bücher.DAT: $(ls "$scratch")"
ls "$scratch" | grep -qx "Bücher.IX" || fail "ls does not list Bücher.IX: $(ls "$scratch")"
finish
