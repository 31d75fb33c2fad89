#!/usr/bin/env bash
# A RIS export converted through the real zelkconv's screens in tmux: the menu's RIS line, the
# picker's *.RIS mask, the type in brackets, the report's type, line and record counts, the ZEX
# file the checked one; then a file that gives no record: the report says so and names the
# type the file looks like.
# Usage: zelkconv_ris_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
sample=$src/converter/testdata/ris/rispy_example_utf_chars.ris
. "$src/tests/e2e/zelkconv_e2e_lib.sh"
[ -f "$sample" ] || { echo "missing $sample"; exit 1; }

# 1. The menu holds RIS above the viewer's line; r chooses it; the picker lists the .ris file
# and not the .zex one.
cp "$sample" "$scratch/Export.RIS"
printf '**\r\n' >"$scratch/old.zex"
start_zelkconv
wait_for "R  RIS (any service)"
rows=$(screen_now)
ris_row=$(printf '%s\n' "$rows" | grep -n "R  RIS (any service)" | cut -d: -f1)
view_row=$(printf '%s\n' "$rows" | grep -n "V  View a file" | cut -d: -f1)
[ "$((ris_row + 1))" = "$view_row" ] || fail "RIS is not the line above the viewer's ($ris_row, $view_row)"
send r
wait_for " Select Input File "
wait_for "Export.RIS"
expect_absent "old.zex"
send Enter
wait_for "[RIS] File to be processed: $scratch/Export.RIS"
wait_for "Name for Output File (ZEX extension automatic):"
type_text "psyc"
send Enter
wait_for "You may enter a SUBJECT field in the box below."
send Enter
expect_exit 0 "RIS conversion"
wait_for "                 Input file type: RIS"
wait_for " Lines processed from input file: 18"
wait_for "  Records written to import file: 1"
expect_absent "No records found"
if [ -f "$scratch/psyc.ZEX" ]; then
  cmp -s "$scratch/psyc.ZEX" "$src/converter/testdata/ris/rispy_example_utf_chars.ris.zex" ||
    fail "psyc.ZEX differs from the checked ZEX"
else
  fail "no psyc.ZEX written"
fi

# 2. A PubMed file without a tag that RIS knows, chosen as RIS: no record, and the report
# says what the file looks like.
rm -f "$scratch/Export.RIS" "$scratch/psyc.ZEX"
printf 'PMID- 31415926\nOWN - NLM\nSTAT- MEDLINE\n' >"$scratch/pubmed.txt"
start_zelkconv
send r
wait_for " Select Input File "
wait_for "pubmed.txt"
send Enter
wait_for "Name for Output File (ZEX extension automatic):"
type_text "none"
send Enter
wait_for "You may enter a SUBJECT field in the box below."
send Enter
expect_exit 0 "a download without records"
wait_for "  Records written to import file: 0"
wait_for "No records found: is this a RIS download?"
wait_for "It looks like a MEDLINE download."
[ -f "$scratch/none.ZEX" ] || fail "no none.ZEX written"

finish
