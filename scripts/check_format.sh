#!/usr/bin/env bash
# Fails on a C++ file of the tree that clang-format (the settings in .clang-format) would change.
# Pass --fix to format them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || { echo "clang-format missing: skipped"; exit 77; }
mapfile -t files < <(git ls-files '*.cc' '*.h' 2>/dev/null ||
                     find platform common uikit fileblock converter importer programs bench fuzz tests \
                          -name '*.cc' -o -name '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
status=0
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || { echo "not formatted: $f"; status=1; }
done
[ "$status" -eq 0 ] && echo "format: ${#files[@]} files as clang-format leaves them"
exit "$status"
