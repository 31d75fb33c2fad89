#!/usr/bin/env bash
# zelkload killed, and two writers at once, with real processes:
#   1. kill -9 at 40 random moments of a load (20 into a new database, 20 appending to one of
#      5,000 records), then `zelkload --repair`: every whole slot is kept and holds its record
#      of the ZEX file in order, `--check` finds no problem, and the next load works;
#   2. two loads into one new database started together, 20 times: every load that says
#      "Records added" has its records in the database, the other is refused as in use, and
#      no record is lost without a word;
#   3. the screens hold the database while they ask for the ZEX file: a batch load started
#      then is refused, and the screens' load that follows stores all of its records.
# Usage: zelkload_crash_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)
. "$src/tests/e2e/zelkload_e2e_lib.sh"
gen=$build/bench/gen_zex
[ -x "$gen" ] || { echo "missing $gen"; exit 1; }
cd "$scratch" || exit 1

n=30000
"$gen" "$n" big.zex >/dev/null
"$gen" 5000 base.zex >/dev/null
printf '**\r\nA1: the next load\r\n**\r\n' >one.zex
"$zelkload" -q -c base base.zex >/dev/null || fail "the base database"

# --- 1. Crash trials.
kills=0
midway=0  # kills that left some but not all of the records in
for trial in $(seq 1 40); do
  rm -f db.DAT db.IX db.DIA
  before=0
  if [ $((trial % 2)) -eq 0 ]; then
    cp base.DAT db.DAT
    cp base.IX db.IX
    before=5000
  fi
  "$zelkload" -q -c db big.zex >out 2>err &
  pid=$!
  # A random moment within the load (it takes some tens of milliseconds here).
  sleep "0.0$(printf '%02d' $((RANDOM % 60)))"
  kill -9 "$pid" 2>/dev/null && kills=$((kills + 1))
  wait "$pid" 2>/dev/null
  what="trial $trial (appending: $before)"
  if [ ! -e db.DAT ]; then
    continue  # killed before it made anything: nothing to mend
  fi
  size=$(stat -c %s db.DAT)
  whole=$((size / 1071 - 1))
  [ "$whole" -lt 0 ] && whole=0
  "$zelkload" --repair db >out 2>err
  rc=$?
  [ "$rc" -eq 0 ] || { fail "$what: repair exit $rc: $(cat err)"; continue; }
  if grep -q 'kept' out; then
    kept=$(sed -n 's/^db\.DAT: kept \([0-9,]*\) records.*/\1/p' out | tr -d ,)
    [ "$kept" = "$whole" ] || fail "$what: kept $kept of $whole whole slots: $(cat out)"
  fi
  got=$(python3 "$records_py" closed db.DAT big.zex --before "$before" --prefix) ||
    fail "$what: after the repair: $got"
  case $got in
    '' | *[!0-9]*) ;;
    *) [ "$got" -gt 0 ] && [ "$got" -lt "$n" ] && midway=$((midway + 1)) ;;
  esac
  "$zelkload" --check db >out 2>&1 || fail "$what: check: $(cat out)"
  "$zelkload" -q db one.zex >out 2>err || fail "$what: the next load: $(cat err)"
  "$zelkload" --check db >out 2>&1 || fail "$what: check after the next load: $(cat out)"
done
echo "crash trials: $kills kills, $midway of them in the middle of the records"
[ "$kills" -ge 30 ] || fail "only $kills of 40 loads were killed while running"
[ "$midway" -ge 10 ] || fail "only $midway kills came in the middle of the records"

# --- 2. Two writers at once.
for trial in $(seq 1 20); do
  rm -f two.DAT two.IX
  "$zelkload" -q -c two big.zex >out1 2>err1 &
  p1=$!
  "$zelkload" -q -c two big.zex >out2 2>err2 &
  p2=$!
  wait "$p1"; rc1=$?
  wait "$p2"; rc2=$?
  added=0
  for i in 1 2; do
    count=$(sed -n 's/^Records added to two\.DAT: \([0-9]*\)$/\1/p' "out$i")
    if [ -n "$count" ]; then
      added=$((added + count))
    elif ! grep -q 'zelkload: ' "err$i"; then
      fail "two writers, trial $trial: load $i ended without a word"
    fi
  done
  [ "$rc1" -eq 0 ] || [ "$rc2" -eq 0 ] || grep -q 'in use by another program' err1 err2 ||
    fail "two writers, trial $trial: neither load went in: $(cat err1 err2)"
  "$zelkload" --check two >out 2>&1 || fail "two writers, trial $trial: check: $(cat out)"
  stored=$(sed -n 's/^two\.DAT: \([0-9,]*\) records.*/\1/p' out | tr -d ,)
  [ "$stored" = "$added" ] ||
    fail "two writers, trial $trial: $added records said added, $stored stored"
done

# --- 3. The screens and a batch load.
rm -f scr.DAT scr.IX
start_zelkload
begin_with_database "scr" y
wait_for "Enter name of file to process (e.g., ZELKLIST.ZEX)?"
"$zelkload" -q scr big.zex >out 2>err
rc=$?
[ "$rc" -eq 1 ] || fail "a batch load while the screens hold the database: exit $rc"
grep -qx 'zelkload: scr.DAT is in use by another program' err ||
  fail "the batch load was not refused as in use: $(cat err)"
type_input "base.zex"
wait_for "Conversion complete.  5000 records were added to scr"
expect_exit 0 "the screens' load"
python3 "$records_py" closed scr.DAT base.zex >/dev/null || fail "the screens' records"

finish
