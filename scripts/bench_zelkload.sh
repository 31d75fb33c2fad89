#!/usr/bin/env bash
# Loads one generated ZEX file of N records four ways, side by side in one run, in a scratch
# directory, and prints the figures:
#   1. zelkload_bench: the loader and the engine as zelkload runs them, without screens;
#   2. plain_write_baseline: one write() of 1071 bytes per record;
#   3. sqlite3: the same records inserted in one transaction, twice: through python3's module
#      (one prepared statement, executemany) and through the sqlite3 command-line shell
#      (a script of INSERT statements between BEGIN and COMMIT);
#   4. the real zelkload in tmux at 80x25, from the Enter after the input name to its end.
#   scripts/bench_zelkload.sh [BUILD_DIR] [N]     (defaults: build, 1000000)
# ZELK_BENCH_NO_BUILD=1 uses the programs already built in BUILD_DIR.
# ZELK_BENCH_BASE=OTHER_BUILD_DIR also runs that build's zelkload_bench and `zelkload -q -c`
# (an older version, say) against this one's, alternately three times on the same ZEX file,
# and prints the ratio of the best times.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
build=$(in_root "${1:-build}")
n=${2:-1000000}
build_tree "$build" zelkload zelkload_bench gen_zex plain_write_baseline
make_scratch zelkload-bench
cd "$scratch"

"$build/bench/gen_zex" "$n" LOAD.ZEX
# Every run starts with no dirty pages of an earlier step still being written back.
sync
zex_bytes=$(stat -c %s LOAD.ZEX)
echo "ZEX file: $n records, $zex_bytes bytes"

# 1. The benchmark (a fresh database, created by the run).
bench=$("$build/bench/zelkload_bench" LOAD.ZEX BENCH)
echo "$bench"
bench_seconds=$(sed -E 's/.* in ([0-9.]+) s.*/\1/' <<<"$bench")
rm -f BENCH.DAT BENCH.IX
sync

# 1b. Against another build, in the same run: the same file, the same disk, turn about.
if [ -n "${ZELK_BENCH_BASE:-}" ]; then
  base=$(cd "$ZELK_BENCH_BASE" && pwd)
  best() { sort -n | head -1; }
  timed_load() {  # timed_load BUILD: seconds of `zelkload -q -c` into a new database
    rm -f CMP.DAT CMP.IX
    sync
    local s e
    s=$(date +%s.%N)
    "$1/zelkload" -q -c CMP LOAD.ZEX >/dev/null
    e=$(date +%s.%N)
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f\n", e - s }'
  }
  : >base_bench; : >this_bench; : >base_load; : >this_load
  for _ in 1 2 3; do
    for which in base this; do
      dir=$build
      [ "$which" = base ] && dir=$base
      rm -f CMP.DAT CMP.IX
      sync
      "$dir/bench/zelkload_bench" LOAD.ZEX CMP | sed -E 's/.* in ([0-9.]+) s.*/\1/' >>"${which}_bench"
      timed_load "$dir" >>"${which}_load"
    done
  done
  rm -f CMP.DAT CMP.IX
  awk -v b="$(best <base_bench)" -v t="$(best <this_bench)" 'BEGIN {
    printf "zelkload_bench, best of 3: base %.3f s, this %.3f s: %+.1f %%\n", b, t, (t / b - 1) * 100 }'
  awk -v b="$(best <base_load)" -v t="$(best <this_load)" 'BEGIN {
    printf "zelkload -q -c, best of 3: base %.3f s, this %.3f s: %+.1f %%\n", b, t, (t / b - 1) * 100 }'
  sync
fi

# 2. The plain write loop.
plain=$("$build/bench/plain_write_baseline" "$n" PLAIN.DAT)
echo "$plain"
rm -f PLAIN.DAT
sync

# 3. sqlite3: the records are parsed first, only the inserts and the commit are timed.
sqlite=$(python3 - LOAD.ZEX <<'PY'
import sqlite3, sys, time
labels = ["A1", "A2", "T1", "T2", "T3", "PB", "P2", "CL", "SU", "DE",
          "N1", "N2", "N3", "N4", "N5", "N6"]
caps = {l: 70 for l in labels}
caps.update({"CL": 40, "SU": 30, "DE": 60})
index = {l + ": ": i for i, l in enumerate(labels)}
rows, fields = [], [""] * 16
with open(sys.argv[1], "rb") as f:
    data = f.read().split(b"\x1a", 1)[0]
lines = data.split(b"\r")
for raw in lines[1:]:
    line = raw[1:] if raw.startswith(b"\n") else raw
    line = line[:255]
    if b"**" in line:
        rows.append(tuple(fields))
        fields = [""] * 16
        continue
    i = index.get(line[:4].decode("latin-1"))
    if i is not None:
        fields[i] = line[4:4 + caps[labels[i]]].decode("latin-1")
db = sqlite3.connect("SQLITE.DB", isolation_level=None)
db.execute("PRAGMA journal_mode=DELETE")
db.execute("CREATE TABLE refs (" + ", ".join(l.lower() + " TEXT" for l in labels) + ")")
start = time.perf_counter()
db.execute("BEGIN")
db.executemany("INSERT INTO refs VALUES (" + ",".join("?" * 16) + ")", rows)
db.execute("COMMIT")
seconds = time.perf_counter() - start
print("sqlite3 (python3, prepared statement): %d records in %.3f s: %.0f records/s"
      % (len(rows), seconds, len(rows) / seconds))
with open("INSERTS.SQL", "w", encoding="latin-1") as out:
    out.write("CREATE TABLE refs (" + ", ".join(l.lower() + " TEXT" for l in labels) + ");\n")
    out.write("BEGIN;\n")
    for row in rows:
        out.write("INSERT INTO refs VALUES (" +
                  ",".join("'" + v.replace("'", "''") + "'" for v in row) + ");\n")
    out.write("COMMIT;\n")
PY
)
echo "$sqlite"
rm -f SQLITE.DB
sqlite_cli="sqlite3 (shell): skipped (sqlite3 missing)"
if command -v sqlite3 >/dev/null; then
  cli_start=$(now)
  sqlite3 SQLITE.DB < INSERTS.SQL
  cli_seconds=$(seconds_between "$cli_start" "$(now)" 6)
  sqlite_cli=$(awk -v s="$cli_seconds" -v n="$n" 'BEGIN {
    printf "sqlite3 (shell, INSERT script): %d records in %.3f s: %.0f records/s", n, s, n / s }')
fi
echo "$sqlite_cli"
rm -f SQLITE.DB INSERTS.SQL
sync

# 4. The real program in tmux.
real="zelkload in tmux: skipped (tmux missing)"
if command -v tmux >/dev/null; then
  server=zelkload-bench$$
  use_tmux zl
  fresh_session "cd '$scratch' && /usr/bin/time -f %M -o rss '$build/zelkload'; date +%s.%N > end"
  wait_for "Your choice (V B or Q)?" || exit 1
  tm send-keys -t zl b
  wait_for "Database (up to 8" || exit 1
  tm send-keys -t zl REAL Enter
  wait_for "Press Q to Quit...any other key" || exit 1
  tm send-keys -t zl y
  wait_for "Enter name of file to process" || exit 1
  tm send-keys -t zl -l LOAD.ZEX
  start=$(now)
  tm send-keys -t zl Enter
  for _ in $(seq 1 6000); do
    [ -s end ] && break
    sleep 0.02
  done
  [ -s end ] || { echo "zelkload did not finish" >&2; exit 1; }
  real_seconds=$(seconds_between "$start" "$(cat end)")
  stored=$(python3 -c "import struct,sys; print(struct.unpack('<i', open('REAL.DAT','rb').read(12)[8:12])[0])")
  real="zelkload in tmux: $stored records in $real_seconds s: $(awk -v n="$stored" -v s="$real_seconds" 'BEGIN { printf "%.0f", n / s }') records/s, max_rss_kb $(cat rss)"
fi
echo "$real"

rate() { sed -E 's/.*: ([0-9]+) records\/s.*/\1/' <<<"$1"; }
b=$(rate "$bench")
p=$(rate "$plain")
s=$(rate "$sqlite")
awk -v b="$b" -v p="$p" -v s="$s" 'BEGIN {
  printf "plain write / bench: %.2fx   bench / sqlite3 (python3): %.2fx\n", p / b, b / s }'
if [[ $sqlite_cli == *records/s* ]]; then
  c=$(rate "$sqlite_cli")
  awk -v b="$b" -v c="$c" 'BEGIN { printf "bench / sqlite3 (shell): %.2fx\n", b / c }'
fi
if [ -n "${real_seconds:-}" ]; then
  awk -v r="$real_seconds" -v b="$bench_seconds" 'BEGIN { printf "zelkload / bench time: %.2fx\n", r / b }'
fi
