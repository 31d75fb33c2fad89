#!/usr/bin/env bash
# The README that an install puts under share/doc/zelk is the user's part of README.md: what
# the programs do and how to run them, without building, testing and packaging.
# Usage: user_readme_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelk-readme.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$scratch" --component Runtime >/dev/null ||
  fail "cmake --install of the Runtime component failed"
readme=$scratch/share/doc/zelk/README.md
[ -f "$readme" ] || { echo "FAIL: no $readme"; exit 1; }
for heading in "# ZELKCONV and ZELKLOAD" "## The screens" "## From the shell" \
  "## What arrives in the ZEX file" "## Exit codes" "## Licence"; do
  grep -qxF -- "$heading" "$readme" || fail "the installed README lacks '$heading'"
done
for text in "# Building and developing" "cmake --build" "scripts/test.sh" "## Benchmarks" \
  "cpack -G DEB"; do
  grep -qF -- "$text" "$readme" && fail "the installed README holds '$text'"
done
# The user's part is README.md's beginning, word for word.
lines=$(wc -l <"$readme")
head -n "$((lines - 1))" "$src/README.md" | cmp -s - <(head -n "$((lines - 1))" "$readme") ||
  fail "the installed README is not the beginning of README.md"

echo "failures: $failures"
[ "$failures" -eq 0 ]
