#!/usr/bin/env bash
# The batch modes against the benchmarks of the same code, side by side in one run, in a
# scratch directory:
#   1. zelkconv -q -t MEDLINE on a generated 1 GB download against build/bench/zelkconv_bench;
#   2. zelkload -q -c on a generated ZEX of 1,000,000 records against build/bench/zelkload_bench;
#   3. zelkload --check on the loaded database, the data file in the page cache (GB/s of data
#      file read, 10^9 bytes).
# Each pair runs alternately, RUNS times (default 3); the best time of each counts.
#   scripts/bench_batch.sh [BUILD_DIR] [RUNS]
# ZELK_BENCH_NO_BUILD=1 uses the programs already built in BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
case $build in
  /*) ;;
  *) build=$(pwd)/$build ;;
esac
if [ -z "${ZELK_BENCH_NO_BUILD:-}" ]; then
  cmake --build "$build" --target zelkconv zelkload zelkconv_bench zelkload_bench gen_download \
    gen_zex >"${TMPDIR:-/tmp}/zelk-bench-batch-build.log" 2>&1 ||
    { echo "build failed, see ${TMPDIR:-/tmp}/zelk-bench-batch-build.log" >&2; exit 1; }
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelk-bench-batch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# Seconds of wall time one command takes (its output discarded).
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}
best() { printf '%s\n' "$@" | sort -g | head -1; }

"$build/bench/gen_download" MEDLINE 1024 DL.TXT >/dev/null
bytes=$(stat -c %s DL.TXT)
cat DL.TXT >/dev/null
echo "download: $bytes bytes (MEDLINE)"
bench=() batch=()
# Each run writes a new file, with no dirty pages of the run before still being written back.
for _ in $(seq 1 "$runs"); do
  rm -f BENCH.ZEX BATCH.ZEX
  sync
  bench+=("$(seconds "$build/bench/zelkconv_bench" MEDLINE DL.TXT BENCH.ZEX)")
  sync
  batch+=("$(seconds "$build/zelkconv" -q -t MEDLINE -o BATCH.ZEX DL.TXT)")
done
cmp -s BENCH.ZEX BATCH.ZEX || { echo "the two ZEX files differ" >&2; exit 1; }
b=$(best "${bench[@]}"); z=$(best "${batch[@]}")
awk -v b="$b" -v z="$z" -v n="$bytes" 'BEGIN {
  printf "zelkconv_bench:                %7.3f s  %7.1f MB/s\n", b, n / 1e6 / b
  printf "zelkconv -q -t MEDLINE:        %7.3f s  %7.1f MB/s  (%.3fx the bench)\n", z, n / 1e6 / z, z / b }'
rm -f DL.TXT BENCH.ZEX BATCH.ZEX

"$build/bench/gen_zex" 1000000 LOAD.ZEX >/dev/null
cat LOAD.ZEX >/dev/null
echo "ZEX: 1,000,000 records, $(stat -c %s LOAD.ZEX) bytes"
bench=() batch=()
for _ in $(seq 1 "$runs"); do
  rm -f BENCH.DAT BENCH.IX BATCH.DAT BATCH.IX
  sync
  bench+=("$(seconds "$build/bench/zelkload_bench" LOAD.ZEX BENCH)")
  sync
  batch+=("$(seconds "$build/zelkload" -q -c BATCH LOAD.ZEX)")
done
cmp -s BENCH.DAT BATCH.DAT || { echo "the two data files differ" >&2; exit 1; }
b=$(best "${bench[@]}"); z=$(best "${batch[@]}")
awk -v b="$b" -v z="$z" 'BEGIN {
  printf "zelkload_bench:                %7.3f s  %7.0f records/s\n", b, 1e6 / b
  printf "zelkload -q -c:                %7.3f s  %7.0f records/s  (%.3fx the bench)\n", z, 1e6 / z, z / b }'

dat=$(stat -c %s BATCH.DAT)
cat BATCH.DAT BATCH.IX >/dev/null
checks=()
for _ in $(seq 1 "$runs"); do checks+=("$(seconds "$build/zelkload" --check BATCH)"); done
"$build/zelkload" --check BATCH | tail -1
c=$(best "${checks[@]}")
awk -v c="$c" -v n="$dat" 'BEGIN {
  printf "zelkload --check:              %7.3f s  %7.2f GB/s of data file (%d bytes)\n", c, n / 1e9 / c, n }'
