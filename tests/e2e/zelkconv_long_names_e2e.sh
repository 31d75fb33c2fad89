#!/usr/bin/env bash
# zelkconv in tmux at 80 x 25 (UTF-8 terminal) on a download whose path is 120 characters
# long, with the output name typed as müller: the path is shown shortened at its start inside
# the prompts window and leaves nothing behind on the subject screen; the final report's path
# rows end by column 78; the ZEX file is müller.ZEX in UTF-8, which the shell and zelkload's
# batch mode find by that name.
# Usage: zelkconv_long_names_e2e.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8  # the script's own string lengths count characters
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkconv_e2e_lib.sh"

# A folder deep enough that the download's path is 120 characters.
deep=$scratch
while [ $(( ${#deep} + 11 )) -lt 120 ]; do
  room=$(( 120 - 12 - ${#deep} ))
  [ "$room" -gt 30 ] && room=30
  deep=$deep/$(printf '%*s' "$room" '' | tr ' ' d)
done
mkdir -p "$deep"
download=$deep/pubmed.txt
[ ${#download} -eq 120 ] || fail "the download's path has ${#download} characters, not 120"
printf 'PMID- 1\r\nAU  - Smith J\r\nTI  - A title.\r\nSO  - J Test. 2001;1:1-2.\r\n\r\n' > "$download"

rm -f "$scratch/rc"
fresh_session \
  "cd '$deep' && env LC_ALL=C.UTF-8 sh -c 'trap : INT TERM HUP; \"$zelkconv\"; echo \$? > $scratch/rc; sleep 600'"
wait_for "QUIT to DOS"
send m
wait_for " Select Input File "
wait_for "pubmed.txt"
send Enter
wait_for "Name for Output File (ZEX extension automatic):"

# The line: 70 cells from column 5 of row 18, the end of the path behind "...".
head="[MEDLINE] File to be processed: "
shown="...${download: -35}"
row18=$(screen_now | sed -n 18p)
line=$(printf '%-72s' "$head$shown")
[ "${row18:4:72}" = "$line" ] || fail "row 18 is '$row18', expected '$line' from column 5"
[ "${row18:76:1}" = "│" ] || fail "row 18 has no frame at column 77: '$row18'"
row19=$(screen_now | sed -n 19p)
case "$row19" in
  *ddd* | *pubmed*) fail "the path runs on to row 19: '$row19'" ;;
esac

type_text "müller"
send Enter
wait_for "You may enter a SUBJECT field in the box below."
# Nothing of the path is left on the subject screen.
if screen_now | grep -qE 'ddd|pubmed|\.\.\.'; then
  fail "the path stayed behind on the subject screen"
  screen_now | sed 's/^/  | /'
fi
send Enter
expect_exit 0 "conversion"
wait_for "  Records written to import file: 1"
original=$(screen_now | grep -F "Original file: ")
[ "$original" = "                   Original file: ...${download: -41}" ] ||
  fail "report row '$original'"
[ ${#original} -eq 78 ] || fail "the Original file row has ${#original} columns, not 78"
# The row after it is the next row of the report: nothing wrapped.
after=$(screen_now | grep -A1 -F "Original file: " | sed -n 2p)
[ "$after" = "            New ZELK import file: müller.ZEX" ] || fail "row after the path: '$after'"

# The file carries the name as typed, in UTF-8.
ls "$deep" | grep -qx "müller.ZEX" || fail "ls does not list müller.ZEX: $(ls "$deep")"
if [ -x "$build/zelkload" ]; then
  out=$(cd "$deep" && LC_ALL=C.UTF-8 "$build/zelkload" -c -q X müller.ZEX 2>&1) ||
    fail "zelkload -c X müller.ZEX: $out"
  case "$out" in
    *"Records added to X.DAT: 1"*) ;;
    *) fail "zelkload -c X müller.ZEX said: $out" ;;
  esac
fi
finish
