#!/usr/bin/env bash
# Runs the fileblock add benchmark and the plain write() loop side by side, in a scratch
# directory, and prints both rates and their ratio.
#   scripts/bench_fileblock.sh [BUILD_DIR] [N]     (defaults: build, 1000000)
# ZELK_BENCH_NO_BUILD=1 uses the programs already built in BUILD_DIR.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
build=$(in_root "${1:-build}")
n=${2:-1000000}
build_tree "$build" fileblock_bench plain_write_baseline
make_scratch zelk-bench
cd "$scratch"
plain=$("$build/bench/plain_write_baseline" "$n" PLAIN.DAT)
rm -f PLAIN.DAT
engine=$("$build/bench/fileblock_bench" "$n" BENCH)
rm -f BENCH.DAT BENCH.IX
echo "$plain"
echo "$engine"
rate() { sed -E 's/.*: ([0-9]+) records\/s.*/\1/' <<<"$1"; }
awk -v p="$(rate "$plain")" -v e="$(rate "$engine")" \
  'BEGIN { printf "engine / plain: %.2f (plain is %.2fx the engine)\n", e / p, p / e }'
