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
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

bash scripts/fuzz_smoke.sh 20

# The Debian package: built in build/, unpacked into a scratch folder, its programs run from
# there (the version and a batch conversion), the manual pages rendered without warnings, and
# lintian must report nothing above "info".
bash scripts/check_man_pages.sh
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/zelk_*.deb)
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/zelk-deb.XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
"$unpacked/usr/bin/zelkconv" --version
printf 'PMID- 1\r\nTI  - A title\r\nAU  - Smith A\r\n\r\n' >"$unpacked/dl.txt"
"$unpacked/usr/bin/zelkconv" -q -t MEDLINE "$unpacked/dl.txt" </dev/null
grep -q '^T1: A title' "$unpacked/dl.ZEX"
# No lintian message above "info" (no error, no warning), and none of its hardening notes: the
# programs are built with the flags Debian builds packages with. (Run as root, lintian also
# says that it runs with root privileges; that notice is no tag and is let through.)
lintian_out=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || {
  printf '%s\n' "$lintian_out" >&2
  exit 1
}
if printf '%s\n' "$lintian_out" | grep -E '^[EW]: |hardening-no-'; then
  echo "lintian: errors, warnings or missing hardening on $deb" >&2
  exit 1
fi
echo "package $deb: unpacked, run and checked"
