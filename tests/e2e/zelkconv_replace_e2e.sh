#!/usr/bin/env bash
# zelkconv in tmux at 80 x 25 replacing a good ZEX file: Ctrl-C in the middle of a big
# conversion leaves the old file byte for byte and no temporary beside it; a run killed with
# SIGKILL leaves its temporary (nothing can remove it then), which the next conversion into
# that folder removes; a completed run replaces the file and keeps its mode.
# Usage: zelkconv_replace_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
. "$src/tests/e2e/zelkconv_e2e_lib.sh"
gen=$build/bench/gen_download
[ -x "$gen" ] || { echo "no $gen: skipped"; exit 77; }

# The temporaries in the scratch folder.
temporaries() { ls -A "$scratch" | grep '^\.zelkconv-'; }

# A good out.ZEX, from a small download the file picker does not list (no listed extension).
"$gen" MEDLINE 1 "$scratch/small.dl" >/dev/null
(cd "$scratch" && "$zelkconv" -q -t M -o out small.dl >/dev/null) || fail "the good ZEX"
chmod 640 "$scratch/out.ZEX"
cp -p "$scratch/out.ZEX" "$scratch/good.copy"
# The big download: the only file the picker lists. It takes the screens a second or more.
"$gen" MEDLINE 1024 "$scratch/big.txt" >/dev/null

# 1. Ctrl-C while the status window counts.
start_zelkconv
convert_first_file out
wait_for "Processing line:"
send C-c
expect_exit 255 "Ctrl-C during the conversion"
expect_absent "Final Report"
cmp -s "$scratch/out.ZEX" "$scratch/good.copy" || fail "Ctrl-C changed out.ZEX"
[ "$(stat -c %a "$scratch/out.ZEX")" = 640 ] || fail "Ctrl-C changed out.ZEX's mode"
[ -z "$(temporaries)" ] || fail "Ctrl-C left a temporary: $(temporaries)"

# 2. SIGKILL: the temporary stays, named with the killed process's id.
start_zelkconv
convert_first_file out
wait_for "Processing line:"
left=$(temporaries | head -1)
pid=${left#.zelkconv-}
pid=${pid%%-*}
if [ -n "$left" ] && kill -0 "$pid" 2>/dev/null; then
  kill -9 "$pid"
  expect_exit 137 "SIGKILL during the conversion"
  [ -e "$scratch/$left" ] || fail "no temporary after SIGKILL"
  cmp -s "$scratch/out.ZEX" "$scratch/good.copy" || fail "SIGKILL changed out.ZEX"
  # The next conversion into the folder removes it; a temporary of a live process stays.
  sleep 600 &
  alive=$!
  : >"$scratch/.zelkconv-$alive-0000abcd"
  (cd "$scratch" && "$zelkconv" -q -t M -o other small.dl >/dev/null) || fail "the next conversion"
  [ -e "$scratch/$left" ] && fail "the next conversion left the killed run's temporary $left"
  [ -e "$scratch/.zelkconv-$alive-0000abcd" ] || fail "a live process's temporary was removed"
  kill "$alive"
  rm -f "$scratch/.zelkconv-$alive-0000abcd" "$scratch/other.ZEX"
else
  fail "no temporary of a running zelkconv: '$left'"
fi

# 3. A completed run over it: replaced, the mode kept, the report after it.
rm -f "$scratch/big.txt"
cp "$scratch/small.dl" "$scratch/small.txt"
start_zelkconv
convert_first_file out
expect_exit 0 "a completed conversion"
wait_for "ZELKCONV ││ Final Report"
wait_for "            New ZELK import file: out.ZEX"
cmp -s "$scratch/out.ZEX" "$scratch/good.copy" || fail "the completed run's out.ZEX differs"
[ "$(stat -c %a "$scratch/out.ZEX")" = 640 ] || fail "the replaced out.ZEX lost its mode"
[ -z "$(temporaries)" ] || fail "a completed run left a temporary: $(temporaries)"

finish
