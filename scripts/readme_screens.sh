#!/usr/bin/env bash
# The README's pictures of the screens, taken from the real programs in tmux at 80 x 25
# (LANG=C.UTF-8), so that they show what the programs show. Each picture sits in the README
# between a line "<!-- screen NAME -->" and a line "<!-- /screen -->".
# Usage: readme_screens.sh [--check] [BUILD_DIR] [SOURCE_DIR]
#   without --check: writes the pictures into SOURCE_DIR/README.md;
#   with --check: changes nothing and exits 1 when a picture differs from the README's.
set -u
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
build=$(cd "${1:-build}" && pwd)
src=$(cd "${2:-.}" && pwd)
. "$src/tests/e2e/tmux_lib.sh"
session=shots
for program in zelkconv zelkload; do
  [ -x "$build/$program" ] || { echo "missing $build/$program"; exit 1; }
done

# A fixed folder, so the picker's path and the report's path are the same on every machine.
downloads=/tmp/zelk-downloads
pictures=$(mktemp -d "${TMPDIR:-/tmp}/zelk-screens.XXXXXX")
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$downloads" "$pictures"' EXIT
rm -rf "$downloads"
mkdir -p "$downloads"
scratch=$downloads

# Small downloads of the MEDLINE and ERIC layouts, with fixed times for the picker's list.
printf '%s\r\n' \
  'PMID- 31000001' 'TI  - Spondylodiscitis caused by Brucella species: a review of 17 cases.' \
  'AU  - Ortega M' 'AU  - Lind K' 'SO  - J Spine Res. 2019;12(3):101-9.' '' >"$downloads/pubmed_result1.txt"
printf '%s\r\n' \
  'PMID- 31000002' 'TI  - Heart rate variability after exercise in older adults.' \
  'AU  - Brandt H' 'MH  - Heart Rate' 'MH  - Exercise' 'SO  - Cardiol Rev. 2020;8(1):5-12.' '' \
  'PMID- 31000003' 'TI  - Blood pressure at home and in the clinic.' 'AU  - Sato Y' \
  'SO  - Hypertens Today. 2021;3:44-50.' '' >"$downloads/pubmed_result2.txt"
printf '%s\r\n' \
  'AN: EJ100001' 'AU: Hale,-Rosa' 'TI: Reading aloud in the first grade.' \
  'JN: Reading Teacher; v44 n2 p120-125 1990' 'DE: Reading-Aloud-to-Others; Grade-1' '' \
  >"$downloads/eric_search.txt"
touch -d '2026-12-24 09:15' "$downloads"/*.txt

send() { tm send-keys -t "$session" "$@"; }

# Saves the screen as it is now under NAME: rows indented by four blanks, trailing blanks and
# empty rows at the end trimmed.
shoot() {  # shoot NAME
  # The screen is taken once two looks 0.2 s apart agree (a loaded machine draws slowly).
  local before now i
  before=$(screen_now)
  for i in $(seq 1 50); do
    sleep 0.2
    now=$(screen_now)
    [ "$now" = "$before" ] && break
    before=$now
  done
  printf '%s\n' "$now" | sed -e 's/[[:space:]]*$//' -e 's/^/    /' -e 's/^ *$//' |
    awk '{ rows[NR] = $0 } $0 != "" { last = NR } END { for (i = 1; i <= last; i++) print rows[i] }' \
      >"$pictures/$1"
}

start() {  # start PROGRAM WAIT_TEXT
  rm -f "$downloads/rc"
  fresh_session "cd '$downloads' && env LC_ALL=C.UTF-8 sh -c '\"$build/$1\"; echo \$? > rc; sleep 600'"
  wait_for "$2"
}

start zelkconv "QUIT to DOS"
shoot menu
send m
wait_for " Select Input File "
wait_for "pubmed_result2.txt"
shoot picker
send Down
send Enter
wait_for "Name for Output File (ZEX extension automatic):"
tm send-keys -t "$session" -l CARDIO
send Enter
wait_for "You may enter a SUBJECT field in the box below."
tm send-keys -t "$session" -l Cardiology
send Enter
wait_for "Final Report"
wait_for "you'll need the utility program"
sleep 0.3
shoot report

start zelkload "Your choice (V B or Q)?"
shoot load_help
send b
wait_for "Database (up to 8 characters, .DAT extension assumed):"
tm send-keys -t "$session" -l REFS
send Enter
wait_for "create new database."
send y
wait_for "Enter name of file to process (e.g., ZELKLIST.ZEX)?"
tm send-keys -t "$session" -l CARDIO.ZEX
send Enter
wait_for "Remember to reindex"
sleep 0.3
shoot load_done
[ "$failures" -eq 0 ] || exit 1

# Puts each picture between its markers.
python3 - "$src/README.md" "$pictures" "$check" <<'PY'
import os, re, sys
readme, pictures, check = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
text = open(readme, encoding="utf-8").read()
stale = []
def place(match):
    name = match.group(1)
    path = os.path.join(pictures, name)
    if not os.path.exists(path):
        sys.exit(f"README names a picture no script takes: {name}")
    picture = open(path, encoding="utf-8").read()
    if match.group(2) != picture:
        stale.append(name)
    return f"<!-- screen {name} -->\n\n{picture}\n<!-- /screen -->"
new = re.sub(r"<!-- screen (\w+) -->\n\n(.*?)\n<!-- /screen -->", place, text, flags=re.S)
if check:
    if stale:
        print("README pictures differ from the programs' screens: " + ", ".join(stale))
        print("run: bash scripts/readme_screens.sh")
        sys.exit(1)
    print("README pictures match the programs")
elif new != text:
    open(readme, "w", encoding="utf-8").write(new)
    print("README pictures written: " + ", ".join(stale))
PY
