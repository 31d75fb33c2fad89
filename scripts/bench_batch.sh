#!/usr/bin/env bash
# The batch modes against the benchmarks of the same code, side by side in one run, in a
# scratch directory:
#   1. zelkconv -q -t MEDLINE on a generated 1 GB download against build/bench/zelkconv_bench;
#   2. zelkload -q -c on a generated ZEX of 1,000,000 records against build/bench/zelkload_bench;
#   3. zelkload --check on the loaded database, the data file in the page cache (GB/s of data
#      file read, 10^9 bytes).
# Each pair runs alternately, RUNS times (default 3); the best time of each counts.
#   scripts/bench_batch.sh [BUILD_DIR] [RUNS]
# ZELK_BENCH_NO_BUILD=1 uses the programs already built in BUILD_DIR. ZELK_BENCH_DOWNLOAD_MB
# and ZELK_BENCH_RECORDS make the download and the ZEX smaller (for a quick try).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
build=$(in_root "${1:-build}")
runs=${2:-3}
size_mb=${ZELK_BENCH_DOWNLOAD_MB:-1024}
records=${ZELK_BENCH_RECORDS:-1000000}
build_tree "$build" zelkconv zelkload zelkconv_bench zelkload_bench gen_download gen_zex
make_scratch zelk-bench-batch
cd "$scratch"

"$build/bench/gen_download" MEDLINE "$size_mb" DL.TXT >/dev/null
bytes=$(stat -c %s DL.TXT)
cat DL.TXT >/dev/null
echo "download: $bytes bytes (MEDLINE)"
# The bench and the batch program in turns, RUNS times, each run writing a new file (the
# step `fresh` removes the outputs) with no dirty pages of the run before still being written
# back; b and z are the best times of each.
race() {  # race FRESH BENCH_COMMAND... -- BATCH_COMMAND...
  local fresh=$1 bench=() batch=() times_b=() times_z=()
  shift
  while [ "$1" != -- ]; do bench+=("$1"); shift; done
  shift
  batch=("$@")
  for _ in $(seq 1 "$runs"); do
    $fresh
    sync
    times_b+=("$(time_command "${bench[@]}")")
    sync
    times_z+=("$(time_command "${batch[@]}")")
  done
  b=$(best_of "${times_b[@]}")
  z=$(best_of "${times_z[@]}")
}

fresh_zex() { rm -f BENCH.ZEX BATCH.ZEX; }
race fresh_zex "$build/bench/zelkconv_bench" MEDLINE DL.TXT BENCH.ZEX -- \
  "$build/zelkconv" -q -t MEDLINE -o BATCH.ZEX DL.TXT
cmp -s BENCH.ZEX BATCH.ZEX || { echo "the two ZEX files differ" >&2; exit 1; }
awk -v b="$b" -v z="$z" -v n="$bytes" 'BEGIN {
  printf "zelkconv_bench:                %7.3f s  %7.1f MB/s\n", b, n / 1e6 / b
  printf "zelkconv -q -t MEDLINE:        %7.3f s  %7.1f MB/s  (%.3fx the bench)\n", z, n / 1e6 / z, z / b }'
rm -f DL.TXT BENCH.ZEX BATCH.ZEX

"$build/bench/gen_zex" "$records" LOAD.ZEX >/dev/null
cat LOAD.ZEX >/dev/null
grouped=$(sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta' <<<"$records")
echo "ZEX: $grouped records, $(stat -c %s LOAD.ZEX) bytes"
fresh_database() { rm -f BENCH.DAT BENCH.IX BATCH.DAT BATCH.IX; }
race fresh_database "$build/bench/zelkload_bench" LOAD.ZEX BENCH -- \
  "$build/zelkload" -q -c BATCH LOAD.ZEX
cmp -s BENCH.DAT BATCH.DAT || { echo "the two data files differ" >&2; exit 1; }
awk -v b="$b" -v z="$z" -v n="$records" 'BEGIN {
  printf "zelkload_bench:                %7.3f s  %7.0f records/s\n", b, n / b
  printf "zelkload -q -c:                %7.3f s  %7.0f records/s  (%.3fx the bench)\n", z, n / z, z / b }'

dat=$(stat -c %s BATCH.DAT)
cat BATCH.DAT BATCH.IX >/dev/null
c=$(best_time "$runs" "$build/zelkload" --check BATCH)
"$build/zelkload" --check BATCH | tail -1
awk -v c="$c" -v n="$dat" 'BEGIN {
  printf "zelkload --check:              %7.3f s  %7.2f GB/s of data file (%d bytes)\n", c, n / 1e9 / c, n }'
