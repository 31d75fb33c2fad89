#!/usr/bin/env bash
# Measures the MEDLINE conversion side by side with a plain C line loop and Biopython's
# MEDLINE parser on the same generated download (1 GB unless SIZE_MB says otherwise).
#   bash scripts/bench_zelkconv.sh [WORK_DIR]     (default /tmp/zelkconv_bench)
# Installs python3-biopython when run as root and it is missing; otherwise that column is
# skipped. BENCH_BIN_DIR names a folder holding the built programs. Prints lines, records, seconds, MB/s and peak memory of each.
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/tmp/zelkconv_bench}
size_mb=${SIZE_MB:-1024}
build=${BUILD_DIR:-build-bench}
mkdir -p "$work"

bin=${BENCH_BIN_DIR:-}  # a folder with the three programs already built skips the build
if [ -z "$bin" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_TESTS=OFF >/dev/null
  cmake --build "$build" --target zelkconv_bench gen_download plain_lines_baseline >/dev/null
  bin="$build/bench"
fi

input="$work/medline_${size_mb}mb.txt"
if [ ! -f "$input" ]; then
  echo "generating $input"
  "$bin/gen_download" MEDLINE "$size_mb" "$input"
fi
bytes=$(stat -c %s "$input")
cat "$input" >/dev/null  # into the page cache, so every run reads from memory

have_time=0
[ -x /usr/bin/time ] && have_time=1
peak() {  # runs the command, prints its output and its peak memory
  if [ "$have_time" = 1 ]; then
    /usr/bin/time -f "  max RSS %M kB" "$@"
  else
    "$@"
  fi
}

echo "== zelkconv conversion ($bytes bytes)"
peak "$bin/zelkconv_bench" MEDLINE "$input" "$work/out.zex" "Benchmark"
zex_bytes=$(stat -c %s "$work/out.zex")
ratio=$(awk -v z="$zex_bytes" -v b="$bytes" 'BEGIN { printf "%.4f", z / b }')

echo "== plain C line loop (writes the same share, $ratio, of what it reads)"
peak "$bin/plain_lines_baseline" "$input" "$work/plain.out" "$ratio"

echo "== Biopython Bio.Medline.parse (counting records)"
if ! /usr/bin/python3 -c "import Bio.Medline" 2>/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y python3-biopython >/dev/null
  else
    echo "  skipped: run as root, or: apt-get install -y python3-biopython"
  fi
fi
if /usr/bin/python3 -c "import Bio.Medline" 2>/dev/null; then
  peak /usr/bin/python3 - "$input" <<'PY'
import sys, time
from Bio import Medline
start = time.monotonic()
records = 0
with open(sys.argv[1], newline=None, encoding="latin-1") as handle:
    for record in Medline.parse(handle):
        records += 1
seconds = time.monotonic() - start
size = __import__("os").path.getsize(sys.argv[1])
print(f"biopython: records {records} seconds {seconds:.3f} MB/s {size / 1e6 / seconds:.1f}")
PY
fi
rm -f "$work/out.zex" "$work/plain.out"
