#!/usr/bin/env bash
# Builds the programs (release build in build/) and starts zelkconv in this terminal, in
# FOLDER (default: the folder you are in). The file picker lists the folder zelkconv starts
# in, so give the one that holds your downloads.
#   scripts/run_zelkconv.sh [FOLDER]
set -euo pipefail
folder=$(cd "${1:-.}" && pwd)
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zelkconv zelkload
program=$(pwd)/build/zelkconv
cd "$folder"
exec "$program"
