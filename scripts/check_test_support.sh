#!/usr/bin/env bash
# Fails when test support is inside a shipped program (build/zelkconv, build/zelkload):
# - a name of the fakes, in-memory layers and fixtures below, or of GoogleTest, shows in the
#   program's symbols (nm -C);
# - a function or object that a test-support library (build/*/lib*_testing.a) defines is in
#   the program.
# Each listed name must show in the test programs, so a renamed fake cannot leave a check
# that never fires.
#   scripts/check_test_support.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

names=(
  'zelk::platform::FakeTerminal\b'     # platform/testing/fake_terminal.h
  'zelk::platform::FakeClock\b'
  'zelk::platform::ScriptExhausted\b'
  'zelk::testing::ConsoleTestScope\b'  # common/testing/console_test_scope.h
  'zelk::testing::MemoryFileSystem\b'  # common/testing/memory_file_system.h
  'zelk::fileblock::FaultyFileLayer\b'  # fileblock/testing/
  'zelk::fileblock::FileblockTest\b'
  'zelk::converter::ConvertBytes\b'    # converter/testing/
  'zelk::importer::ImporterTest\b'     # importer/testing/importer_fixture.h
  'zelk::(converter::)?testing::'      # every test helper namespace
  '(^|[^:])testing::(Test|internal)\b' # GoogleTest
)

status=0
tests_symbols=$(mktemp)
trap 'rm -f "$tests_symbols"' EXIT
shopt -s nullglob
test_programs=("$build"/*/*_tests)
if [ ${#test_programs[@]} -eq 0 ]; then
  echo "no test programs in $build: build the tests first" >&2
  exit 1
fi
for t in "${test_programs[@]}"; do nm -C "$t" >>"$tests_symbols"; done
for name in "${names[@]}"; do
  if ! grep -qE -- "$name" "$tests_symbols"; then
    echo "no test program has a symbol matching '$name': update the list"
    status=1
  fi
done

# Functions and objects the test-support libraries define (not inline code or templates,
# which a program may hold for its own use).
libraries=("$build"/*/lib*_testing.a)
if [ ${#libraries[@]} -eq 0 ]; then
  echo "no test-support libraries in $build" >&2
  exit 1
fi
support=$(nm --defined-only "${libraries[@]}" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' |
          sort -u)
if [ -z "$support" ]; then
  echo "the test-support libraries define no symbols: the check would pass for nothing" >&2
  exit 1
fi

for program in zelkconv zelkload; do
  binary=$build/$program
  if [ ! -x "$binary" ]; then
    echo "$binary is missing" >&2
    exit 1
  fi
  symbols=$(nm -C "$binary")
  for name in "${names[@]}"; do
    found=$(grep -E -- "$name" <<<"$symbols" | head -3 || true)
    if [ -n "$found" ]; then
      echo "$program holds test support ($name):"
      echo "$found"
      status=1
    fi
  done
  shipped=$(comm -12 <(nm "$binary" | awk '{ print $NF }' | sort -u) <(echo "$support"))
  if [ -n "$shipped" ]; then
    echo "$program holds code of a test-support library:"
    c++filt <<<"$shipped" | head -5 || true
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "test support: in no shipped program"
exit "$status"
