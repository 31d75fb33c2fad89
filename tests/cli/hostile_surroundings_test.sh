#!/usr/bin/env bash
# Both programs where cron, daemons and hostile names put them: started with standard input,
# output and error closed, and reporting names that hold terminal control sequences to a
# terminal (a pseudo-terminal) and to a pipe.
# Usage: hostile_surroundings_test.sh BUILD_DIR SOURCE_DIR
scratch_prefix=zelk-hostile
. "$(dirname "$0")/cli_lib.sh"

printf 'PMID- 1\nTI  - A title\nAU  - Smith A\n\nPMID- 2\nTI  - Another\nAU  - Jones B\n' >dl.txt

# --- Closed standard descriptors: the programs' files must not become descriptors 0 to 2,
# or a message written to "standard error" lands inside them.
# The report on standard output reaches nobody: exit 9 (EBADF), the ZEX written all the same.
"$conv" -q -t MEDLINE dl.txt <&- >&- 2>&-
rc=$?
[ "$rc" -eq 9 ] || fail "conversion with 0-2 closed: exit $rc, not 9"
grep -q '^T1: A title' dl.ZEX || fail "conversion with 0-2 closed: no ZEX written"
# The same for the load's result line: the records are in, the exit code says it was not told.
"$load" -q -c db dl.ZEX <&- >&- 2>&-
rc=$?
[ "$rc" -eq 9 ] || fail "load with 0-2 closed: exit $rc, not 9"
# "Interrupted." is written while the database is open: a load waiting on a pipe, then SIGTERM.
python3 -c '
import sys
sys.stdout.buffer.write(b"**\r\n" + b"".join(b"A1: author %d\r\nT1: title %d\r\n**\r\n" % (i, i) for i in range(3000)))' >half.zex
rm -f fifo; mkfifo fifo
exec 7<>fifo
"$load" -q db fifo <&- >&- 2>&- &
pid=$!
cat half.zex >&7
sleep 0.5
kill -s TERM "$pid"
wait "$pid"
exec 7>&-
"$load" --check db >out 2>&1 || { fail "the database fails its check after runs with 0-2 closed"; sed 's/^/  | /' out; }
"$load" -q db dl.ZEX >out 2>&1 || fail "a load after runs with 0-2 closed failed: $(cat out)"

# --- Names with control bytes: escaped on a terminal, as they are in a pipe.
name=$'evil\e]0;owned\a\e[2J\nzelkload: forged'
"$load" -q db "$name" </dev/null >out 2>err
grep -qF "$name" err || fail "the name is not passed as it is to a pipe: $(cat -A err)"
if command -v script >/dev/null; then
  ZELK_NAME=$name script -q -e -c "'$load' -q db \"\$ZELK_NAME\"" /dev/null </dev/null >typescript 2>&1
  # The pseudo-terminal turns LF into CR LF; the message must be one line without ESC or BEL.
  if grep -qa $'\e\|\a' typescript; then
    fail "control bytes reached the terminal: $(cat -A typescript | head -3)"
  fi
  grep -qaF 'evil\e]0;owned\a\e[2J\nzelkload: forged' typescript ||
    fail "the escaped name is not on the terminal: $(cat -A typescript | head -3)"
  [ "$(grep -ca 'zelkload:' typescript)" -eq 1 ] || fail "a second message line was forged: $(cat -A typescript)"
fi

# The result line on standard output: a database name with ESC [ 2 J, escaped on a terminal.
if command -v script >/dev/null; then
  ZELK_DB=$'ev\e[2Jil' script -q -e -c "'$load' -q -c \"\$ZELK_DB\" dl.ZEX" /dev/null </dev/null >typescript 2>&1
  grep -qaF 'Records added to ev\e[2Jil.DAT: 2' typescript ||
    fail "the result line does not show the name escaped: $(cat -A typescript | head -3)"
  grep -qa $'\e' typescript && fail "ESC reached the terminal in the result line"
fi

echo "failures: $failures"
[ "$failures" -eq 0 ]
