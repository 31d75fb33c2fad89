#!/usr/bin/env bash
# zelkconv and zelkload from the shell with standard error on a pseudo-terminal: the progress
# line over a slow pipe, and Ctrl-C typed on the terminal (tests/cli/batch_terminal.py).
# Usage: batch_terminal_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)
command -v python3 >/dev/null || { echo "no python3: skipped"; exit 77; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelk-pty.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset TERM
python3 "$src/tests/cli/batch_terminal.py" "$build" "$scratch"
