#!/usr/bin/env bash
# zelkconv's batch mode when its result cannot be written: standard output on a full device,
# or a pipe whose reader is gone while SIGPIPE is ignored. The run says so on standard error
# and exits with the error's number (the ZEX file itself is complete); help and version text
# likewise.
# Usage: zelkconv_results_test.sh BUILD_DIR SOURCE_DIR
scratch_prefix=zelkconv-results
. "$(dirname "$0")/cli_lib.sh"
printf 'PMID- 1\r\nTI  - A title\r\nAU  - Smith A\r\nSO  - J Test 1990;1:1-2.\r\n\r\n' >dl.txt

# runs_with_broken_pipe ARGS...: runs zelkconv with standard output a pipe that nobody reads
# any more and SIGPIPE ignored (the shell's trap is not enough: the child would get it back);
# leaves rc and err.
runs_with_broken_pipe() {
  python3 - "$conv" "$@" <<'PY' 2>err
import os, signal, subprocess, sys
signal.signal(signal.SIGPIPE, signal.SIG_IGN)
r, w = os.pipe()
os.close(r)
code = subprocess.call(sys.argv[1:], stdout=w, stdin=subprocess.DEVNULL,
                       restore_signals=False)
sys.exit(code)
PY
  rc=$?
}

check() {  # check WHAT CODE TEXT
  [ "$rc" -eq "$2" ] || fail "$1: exit $rc, not $2"
  grep -qxF -- "zelkconv: Runtime error $2 at writing standard output. ($3)" err ||
    { fail "$1: no message on standard error"; sed 's/^/  err| /' err; }
}

# Standard output on a full device.
rm -f dl.ZEX
"$conv" -t M dl.txt </dev/null >/dev/full 2>err
rc=$?
check "report to /dev/full" 28 "No space left on device"
grep -q '^T1: A title' dl.ZEX 2>/dev/null || fail "report to /dev/full: no complete dl.ZEX"
for args in --help --version; do
  "$conv" "$args" </dev/null >/dev/full 2>err
  rc=$?
  check "$args to /dev/full" 28 "No space left on device"
done

# A pipe without a reader, SIGPIPE ignored: EPIPE.
runs_with_broken_pipe -t M -o piped dl.txt
check "report to a broken pipe" 32 "Broken pipe"
cmp -s piped.ZEX dl.ZEX || fail "report to a broken pipe: piped.ZEX is not the complete ZEX"

# The same run with a working standard output: exit 0, nothing on standard error.
"$conv" -t M dl.txt </dev/null >out 2>err
rc=$?
[ "$rc" -eq 0 ] || fail "report to a file: exit $rc"
[ -s err ] && fail "report to a file: $(cat err)"
grep -qx 'Records written to import file: 1' out || fail "report to a file: no records line"

echo "failures: $failures"
[ "$failures" -eq 0 ]
