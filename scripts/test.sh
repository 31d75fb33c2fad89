#!/usr/bin/env bash
# Builds everything twice (a normal build in build/, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/), runs every test in both, then gives each fuzz
# target a short smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# The one known leak of a system library (libgpm on the Linux console) is suppressed.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

bash scripts/fuzz_smoke.sh 20
