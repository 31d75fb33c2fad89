#!/usr/bin/env bash
# The manual pages render without a groff warning (an unknown macro, a line that starts with a
# dot by accident, a bad escape).
set -u
cd "$(dirname "$0")/.."
command -v groff >/dev/null 2>&1 || { echo "groff missing: skipped"; exit 77; }
status=0
for page in man/*.1; do
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page: groff warnings:"
    echo "$warnings" | sed 's/^/  /'
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "manual pages: no groff warnings"
exit "$status"
