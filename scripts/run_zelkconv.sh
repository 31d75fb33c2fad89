#!/usr/bin/env bash
# Builds the programs (release build in build/) and starts zelkconv in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zelkconv zelkload
exec ./build/zelkconv
