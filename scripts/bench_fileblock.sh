#!/usr/bin/env bash
# Runs the fileblock add benchmark and the plain write() loop side by side, in a scratch
# directory, and prints both rates and their ratio.
#   scripts/bench_fileblock.sh [BUILD_DIR] [N]     (defaults: build, 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
n=${2:-1000000}
case $build in
  /*) ;;
  *) build=$(pwd)/$build ;;
esac
cmake --build "$build" --target fileblock_bench plain_write_baseline >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelk-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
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
