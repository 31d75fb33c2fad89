#!/usr/bin/env bash
# zelkconv and zelkload from the shell, without a terminal (standard input from /dev/null,
# no TERM): usage errors, --help and --version, every sample download converted against the
# goldens the screens' conversion is checked with, loads into new and existing databases,
# run-time errors, the database check, and signals mid-run.
# Usage: zelk_cli_test.sh BUILD_DIR SOURCE_DIR
scratch_prefix=zelk-cli
. "$(dirname "$0")/cli_lib.sh"

# run PROGRAM ARGS...: runs it with no terminal; leaves rc, out and err.
run() {
  "$@" </dev/null >out 2>err
  rc=$?
}
expect_rc() {  # expect_rc CODE WHAT
  [ "$rc" -eq "$1" ] || { fail "$2: exit $rc, not $1"; sed 's/^/  err| /' err; }
}
expect_err() {  # expect_err TEXT WHAT
  grep -qF -- "$1" err || { fail "$2: no '$1' on standard error"; sed 's/^/  err| /' err; }
}
expect_out() {  # expect_out LINE WHAT
  grep -qxF -- "$1" out || { fail "$2: no line '$1' on standard output"; sed 's/^/  out| /' out; }
}
# What unix2dos does: every LF without a CR before it gets one.
to_dos() {
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read().replace(b"\r\n", b"\n");
open(sys.argv[2], "wb").write(d.replace(b"\n", b"\r\n"))' "$1" "$2"
}

# --- Usage errors: exit 64, a reason and the hint on standard error, nothing on standard output.
while IFS='|' read -r program args reason; do
  # shellcheck disable=SC2086
  run "$build/$program" $args
  what="$program $args"
  expect_rc 64 "$what"
  expect_err "$reason" "$what"
  expect_err "Try '$program --help'." "$what"
  [ -s out ] && fail "$what: wrote to standard output"
done <<'TABLE'
zelkconv|-t X dl.txt|zelkconv: unknown type 'X'
zelkconv|--type=medlin dl.txt|unknown type 'medlin'
zelkconv|-t M|zelkconv: missing DOWNLOAD
zelkconv|dl.txt|zelkconv: missing --type TYPE
zelkconv|-t M a.txt b.txt|zelkconv: extra argument 'b.txt'
zelkconv|--frobnicate dl.txt|zelkconv: unrecognized option '--frobnicate'
zelkconv|-x|zelkconv: invalid option -- 'x'
zelkconv|-t|zelkconv: option requires an argument -- 't'
zelkconv|-q -t M -|a download read from standard input needs --output NAME
zelkload|--check DEMO IN.ZEX|zelkload: --check takes only DATABASE, not a ZEXFILE
zelkload|--check|zelkload: missing DATABASE
zelkload|--check -c DEMO|zelkload: --check changes nothing
zelkload|DEMO|zelkload: missing ZEXFILE
zelkload|-c|zelkload: missing DATABASE and ZEXFILE
zelkload|DEMO IN.ZEX MORE|zelkload: extra argument 'MORE'
zelkload|--frobnicate DEMO IN.ZEX|zelkload: unrecognized option '--frobnicate'
zelkload|--repair|zelkload: missing DATABASE
zelkload|--repair DEMO IN.ZEX|zelkload: --repair takes only DATABASE, not a ZEXFILE
zelkload|--repair --check DEMO|zelkload: --check and --repair do not go together
zelkload|--repair -c DEMO|zelkload: --repair mends a database: it does not take --create
TABLE

run "$conv" -t M ""
expect_rc 64 "an empty download name"; expect_err "zelkconv: empty DOWNLOAD name" "empty download"
run "$load" "" IN.ZEX
expect_rc 64 "an empty database name"; expect_err "zelkload: empty DATABASE name" "empty database"

# --- Help and version: standard output, exit 0, never the terminal.
run "$conv" --help; expect_rc 0 "zelkconv --help"
grep -q '^Usage: zelkconv' out || fail "zelkconv --help: no usage"
run "$load" -h; expect_rc 0 "zelkload -h"
grep -q '^Usage: zelkload' out || fail "zelkload -h: no usage"
# The version names the program's release and the package's; the manual page's footer agrees.
while read -r program option version; do
  run "$build/$program" "$option"
  expect_rc 0 "$program $option"
  expect_out "$version" "$program $option"
  footer=$(sed -n 's/^\.TH [A-Z]* 1 "[^"]*" "\([^"]*\)".*/\1/p' "$src/man/$program.1")
  [ "$footer" = "$version" ] || fail "man/$program.1: footer '$footer', not '$version'"
done <<'TABLE'
zelkconv --version zelkconv 2.0.0 (zelk 2.0.0)
zelkload -V zelkload 1.0.0 (zelk 2.0.0)
TABLE

# --- Every sample download, converted from the shell, against the screens' goldens. Each
# download lies beside its golden, except those kept out of the project for their licence
# (converter/testdata/SOURCES.md), which are compared where the shared sample folder is there.
samples=$src/../shared/testdata/external
compared=0
for golden in "$src"/converter/testdata/{eric,medline,psychinfo,ris}/*.zex; do
  layout=$(basename "$(dirname "$golden")")
  name=$(basename "$golden" .zex)
  download=$(dirname "$golden")/$name
  if [ ! -f "$download" ]; then
    download=$samples/$layout/$name
    [ -d "$samples" ] || continue
  fi
  [ -f "$download" ] || { fail "sample missing: $layout/$name"; continue; }
  to_dos "$download" "in.txt"
  run "$conv" -q -t "$layout" -o OUT in.txt
  expect_rc 0 "convert $layout/$name"
  cmp -s OUT.ZEX "$golden" || fail "convert $layout/$name: not the golden ZEX"
  [ -s err ] && fail "convert $layout/$name: wrote to standard error"
  compared=$((compared + 1))
done
echo "samples compared: $compared"
[ "$compared" -ge 19 ] || fail "only $compared sample downloads compared"
# The report, and the same bytes through a pipe and from standard input.
to_dos "$src/converter/testdata/medline/biopython_pubmed_result1.txt" dl.txt
run "$conv" -t MEDLINE -s "  Imported  " dl.txt
expect_rc 0 "report"
printf '%s\n' "Input file type: MEDLINE" "Lines processed from input file: 42" \
  "Subject field in each record: Imported" "Original file: dl.txt" \
  "New ZELK import file: dl.ZEX" "Records written to import file: 1" >want
cmp -s out want || { fail "report lines"; diff want out | sed 's/^/  | /'; }
"$conv" -t m -s Imported -o piped <(cat dl.txt) >/dev/null 2>err </dev/null
cmp -s piped.ZEX dl.ZEX || fail "a pipe as the download gives other bytes"
"$conv" -t m -s Imported -o stdin - <dl.txt >/dev/null 2>err
cmp -s stdin.ZEX dl.ZEX || fail "standard input as the download gives other bytes"

# --- A PubMed download as saved today (LF, UTF-8 names): the screens' ZEX and the count line.
fixture=$src/converter/testdata/fixtures/pubmed_utf8_lf.nbib
run "$conv" -t MEDLINE -o utf8 "$fixture"
expect_rc 0 "LF UTF-8 download"
cmp -s utf8.ZEX "$fixture.zex" || fail "LF UTF-8 download: not the golden ZEX"
# 13 of the replaced characters reach the ZEX file (two more sit in FAU lines, never written).
expect_out "Characters changed to fit PC set: 13" "LF UTF-8 download: the count of changed characters"
grep -q '^Records written to import file: ' out || fail "LF UTF-8 download: no records line"

# --- RIS from the command line (-t RIS, -t r), the kept samples against their ZEX files.
for sample in "$src"/converter/testdata/ris/*.ris; do
  name=$(basename "$sample")
  run "$conv" -t r -o ris "$sample"
  expect_rc 0 "RIS $name"
  cmp -s ris.ZEX "$src/converter/testdata/ris/$name.zex" || fail "RIS $name: not the golden ZEX"
  expect_out "Input file type: RIS" "RIS $name"
done
run "$conv" -q -t RIS -o ris "$src/converter/testdata/ris/rispy_example_basic.ris"
expect_rc 0 "-t RIS"
# The Cyrillic abstract's letters become "?" (the download holds no "?" of its own): the count
# line gives those its ZEX file holds.
run "$conv" -t RIS -o ris "$src/converter/testdata/ris/rispy_example_utf_chars.ris"
written=$(tr -cd '?' <ris.ZEX | wc -c)
[ "$written" -gt 0 ] || fail "RIS in Cyrillic: no replaced character written"
expect_out "Characters changed to fit PC set: $written" "RIS in Cyrillic: the count line"

# --- A download that gives no record: the ZEX file is still written, the reason goes to
# standard error, exit 1. An empty download is no such case.
printf 'PMID- 1\nTI  - A PubMed record\n' >pubmed.txt
run "$conv" -q -t PSYCHINFO -o none pubmed.txt
expect_rc 1 "no records"
expect_out "Records written to import file: 0" "no records"
expect_err "zelkconv: No records found: is this a PSYCHINFO download?" "no records"
expect_err "zelkconv: It looks like a MEDLINE download." "no records"
printf '**\r\n' >separator
cmp -s none.ZEX separator || fail "no records: the ZEX file is not the lone separator"
printf 'just some text\n' >plain.txt
run "$conv" -q -t MEDLINE -o plain plain.txt
expect_rc 1 "no records, no guess"
expect_err "zelkconv: No records found: is this a MEDLINE download?" "no records, no guess"
grep -q "looks like" err && fail "no records, no guess: a guess was made"
: >empty.txt
run "$conv" -q -t RIS -o empty empty.txt
expect_rc 0 "an empty download"
[ -s err ] && fail "an empty download: wrote to standard error"

# --- Run-time errors of a conversion: exit N, the run time's line and the system's text.
run "$conv" -t M nothere.txt
expect_rc 2 "missing download"
expect_err "zelkconv: Runtime error 2 at opening nothere.txt. (No such file or directory)" "missing download"
mkdir adir
run "$conv" -t M -o out adir
expect_rc 21 "a directory as the download"
expect_err "zelkconv: adir is a directory, not a download" "a directory as the download"
[ -e out.ZEX ] && fail "a failed conversion left out.ZEX"
ls -A | grep -q '^\.zelkconv-' && fail "a failed conversion left its temporary file"

# --- Loads: a new database only with --create, then appended to; standard input.
printf '**\r\nA1: Smith, A.\r\nT1: First\r\n**\r\nA1: Jones, B.\r\n**\r\n' >two.zex
run "$load" demo two.zex
expect_rc 1 "load without --create"
expect_err "zelkload: demo.DAT does not exist (add --create to make a new database)" "load without --create"
[ -e demo.DAT ] && fail "a load without --create made demo.DAT"
run "$load" -c demo two.zex
expect_rc 0 "load with --create"; expect_out "Records added to demo.DAT: 2" "load with --create"
[ "$(stat -c %s demo.IX)" -eq 9640 ] || fail "the new index is not 9640 bytes"
run "$load" DEMO.DAT TWO.ZEX
expect_rc 0 "load into an existing database"; expect_out "Records added to demo.DAT: 2" "existing"
"$load" --create demo - <two.zex >out 2>err
rc=$?; expect_rc 0 "load from standard input"; expect_out "Records added to demo.DAT: 2" "stdin"
grep -q '^Characters changed' out && fail "a load of PC text printed a count of changed characters"
# A ZEX file typed in UTF-8: the replaced characters stored are counted after the records line;
# the dash of the unlabelled line and the one past SU's 30 characters are not stored.
printf '**\nA1: Pe\xc3\xb1alver \xe2\x80\x94 \xc5\x81\nXX: \xe2\x80\x93\nSU: %s\xe2\x80\x93\n**\n' \
  "$(printf '%030d' 0)" >utf8.zex
run "$load" -c utf utf8.zex
expect_rc 0 "load of a UTF-8 ZEX"
[ "$(sed -n 2p out)" = "Characters changed to fit PC set: 2" ] ||
  { fail "load of a UTF-8 ZEX: no count line after the records line"; sed 's/^/  out| /' out; }
run "$load" --check demo
expect_rc 0 "check after the loads"
expect_out "demo.DAT: 6 records of 1071 bytes in 6 slots, 0 free; demo.IX: 5 keys, 0 pages; no problems found." "check"
run "$load" demo missing.zex
expect_rc 1 "missing ZEX"; expect_err "zelkload: missing.zex not found" "missing ZEX"
run "$load" demo adir
expect_rc 1 "a directory as the ZEX"
expect_err "zelkload: adir is a directory, not a ZEX file" "a directory as the ZEX"

# --- The check on a damaged copy, and on a data file it cannot read.
cp demo.DAT bad.DAT; cp demo.IX bad.IX
printf '\001' | dd of=bad.DAT bs=1 seek=20 conv=notrunc status=none
printf 'x' | dd of=bad.DAT bs=1 seek=$((2 * 1071 + 100)) conv=notrunc status=none
before=$(md5sum bad.DAT bad.IX)
run "$load" --check bad
expect_rc 1 "check of a damaged database"
expect_out "bad.DAT: update flag is 1: not closed correctly" "damaged"
expect_out "bad.DAT: slot 2: A2 has non-zero bytes after its text" "damaged"
expect_out "bad.DAT: 6 records of 1071 bytes in 6 slots, 0 free; bad.IX: 5 keys, 0 pages; 2 problems found." "damaged"
expect_out "Not closed correctly: zelkload --repair bad mends it." "damaged: the way out"
[ "$(md5sum bad.DAT bad.IX)" = "$before" ] || fail "the check changed the database"
run "$load" bad two.zex
expect_rc 1 "load into a database not closed correctly"
expect_err "zelkload: cannot open bad.DAT: error 10010: Index file probably corrupt (not closed correctly)" "flagged"
expect_err "zelkload: Not closed correctly: zelkload --repair bad mends it." "flagged"
run "$load" --repair bad
expect_rc 0 "repair"; expect_out "bad.DAT: kept 6 records, cut 0 bytes; 0 slots free." "repair"
run "$load" --repair bad
expect_rc 0 "repair of a closed database"; expect_out "bad.DAT was closed correctly: nothing to mend." "repair again"
run "$load" --repair nothere
expect_rc 1 "repair of a missing database"
expect_err "zelkload: cannot repair nothere.DAT: error 9903: File not found (No such file or directory)" "repair missing"

# --- Results that cannot be written, files that are not made over others, empty loads.
run "$load" demo two.zex
"$load" demo two.zex >/dev/full 2>err </dev/null; rc=$?
expect_rc 28 "a result line to a full disk"
expect_err "zelkload: Runtime error 28 at writing standard output. (No space left on device)" "/dev/full"
"$load" --check demo >/dev/full 2>err </dev/null; rc=$?
expect_rc 28 "a check report to a full disk"
"$load" --repair demo >/dev/full 2>err </dev/null; rc=$?
expect_rc 28 "a repair report to a full disk"
printf 'A1: no separator\r\n' >nosep.zex
run "$load" demo nosep.zex
expect_rc 1 "a ZEX file without records"; expect_err "zelkload: no records found in nosep.zex" "no records"
printf 'keep' >lone.IX
run "$load" -c lone two.zex
expect_rc 1 "an index file without its data file"
expect_err "(lone.IX already exists)" "lone index"
[ "$(cat lone.IX)" = keep ] || fail "an index file without its data file was cut"
[ -e lone.DAT ] && fail "a refused creation left lone.DAT"
printf 'target' >target; ln -s target link.IX
run "$load" -c link two.zex
expect_rc 1 "a symbolic link at the index name"
[ "$(cat target)" = target ] || fail "the link at NAME.IX was followed"
ln -s nowhere dangling.DAT
run "$load" -c dangling two.zex
expect_rc 1 "a dangling link at the data name"
[ -e nowhere ] && fail "the dangling NAME.DAT link was followed"
mkdir dir.DAT
run "$load" --check dir
expect_rc 21 "check of an unreadable data file"
expect_err "zelkload: Runtime error 21 at opening dir.DAT." "unreadable"

# --- Signals: SIGTERM, SIGINT and SIGHUP while a load waits on a pipe. The records stored
# stay, the database is closed correctly, the exit code is 128 + the signal.
python3 - <<'PY'
with open("big.zex", "wb") as f:
    f.write(b"**\r\n")
    for i in range(20000):
        f.write(b"A1: author %d\r\nT1: title %d\r\n**\r\n" % (i, i))
PY
for sig in TERM:143 INT:130 HUP:129; do
  name=${sig%%:*}; code=${sig##*:}
  rm -f sig.DAT sig.IX fifo; mkfifo fifo
  "$load" -q -c sig fifo </dev/null >out 2>err &
  pid=$!
  # Half the text now; the pipe stays open, so the load waits in a read. (Opened for
  # reading and writing, the open does not wait for the program.)
  exec 7<>fifo
  head -c 400000 big.zex >&7
  sleep 0.5
  kill -s "$name" "$pid"
  wait "$pid"; rc=$?
  exec 7>&-
  expect_rc "$code" "SIG$name during a load"
  expect_err "zelkload: Interrupted." "SIG$name during a load"
  grep -q '^zelkload: [1-9][0-9]* records were added to sig.DAT before the load ended\.$' err ||
    fail "SIG$name: the records added before are not said: $(cat err)"
  run "$load" --check sig
  expect_rc 0 "check after SIG$name"
  grep -q '^sig.DAT: [1-9][0-9,]* records of 1071 bytes' out || fail "SIG$name: no records stored: $(cat out)"
done

# --- One writer at a time: a load waiting on a pipe holds its database; a second load is
# refused at once and writes nothing; the check says the database is in use.
rm -f one.DAT one.IX fifo; mkfifo fifo
"$load" -q -c one fifo </dev/null >out 2>err &
pid=$!
exec 7<>fifo
head -c 40000 big.zex >&7
sleep 0.5
before=$(md5sum one.DAT one.IX)
run "$load" one two.zex
expect_rc 1 "a second writer"; expect_err "zelkload: one.DAT is in use by another program" "second writer"
[ "$(md5sum one.DAT one.IX)" = "$before" ] || fail "the second writer changed the database"
run "$load" --check one
expect_rc 1 "check of a database in use"; expect_out "one.DAT: in use by another program; not checked." "in use"
run "$load" --repair one
expect_rc 1 "repair of a database in use"; expect_err "zelkload: one.DAT is in use by another program" "repair in use"
exec 7>&-
wait "$pid"
run "$load" --check one
expect_rc 0 "check after the writer ended"

# --- kill -9 in the middle of a load: the repair keeps every record, and the next load works.
rm -f crash.DAT crash.IX fifo; mkfifo fifo
"$load" -q -c crash fifo </dev/null >out 2>err &
pid=$!
exec 7<>fifo
head -c 400000 big.zex >&7
sleep 0.5
kill -9 "$pid"; wait "$pid" 2>/dev/null
exec 7>&-
run "$load" crash two.zex
expect_rc 1 "load after kill -9"; expect_err "zelkload --repair crash mends it." "after kill -9"
run "$load" --repair crash
expect_rc 0 "repair after kill -9"
grep -q '^crash.DAT: kept [1-9][0-9,]* records, cut [0-9,]* bytes; 0 slots free\.$' out ||
  fail "repair after kill -9: $(cat out err)"
run "$load" --check crash; expect_rc 0 "check after the repair"
run "$load" crash two.zex; expect_rc 0 "load after the repair"

# The conversion: an old ZEX stays as it was, and no temporary file is left.
if [ -f dl.txt ]; then
  printf 'old ZEX\r\n' >kept.ZEX
  rm -f fifo; mkfifo fifo
  "$conv" -q -t M -o kept fifo </dev/null >out 2>err &
  pid=$!
  exec 7<>fifo
  head -c 600 dl.txt >&7
  sleep 0.5
  kill -s TERM "$pid"
  wait "$pid"; rc=$?
  exec 7>&-
  expect_rc 143 "SIGTERM during a conversion"
  expect_err "zelkconv: Interrupted." "SIGTERM during a conversion"
  [ "$(cat kept.ZEX)" = "$(printf 'old ZEX\r\n')" ] || fail "SIGTERM changed the old ZEX"
  ls -A | grep -q '^\.zelkconv-' && fail "SIGTERM left the temporary file"
fi

# A signal while the conversion is busy (a pipe that never runs dry).
rm -f fifo; mkfifo fifo
python3 -c '
import sys
record = b"PMID- 1\r\nTI  - A title\r\nAU  - Smith A\r\n\r\n" * 1000
try:
    with open("fifo", "wb") as f:
        while True:
            f.write(record)
except (BrokenPipeError, OSError):
    pass' &
writer=$!
printf 'old ZEX\r\n' >busy.ZEX
"$conv" -q -t M -o busy fifo </dev/null >out 2>err &
pid=$!
sleep 0.5
kill -s TERM "$pid"
wait "$pid"; rc=$?
wait "$writer"
expect_rc 143 "SIGTERM during a busy conversion"
expect_err "zelkconv: Interrupted." "SIGTERM during a busy conversion"
[ "$(cat busy.ZEX)" = "$(printf 'old ZEX\r\n')" ] || fail "SIGTERM changed the old ZEX"
ls -A | grep -q '^\.zelkconv-' && fail "SIGTERM left the temporary file"

# A signal also ends the wait for a pipe's writer.
rm -f fifo; mkfifo fifo
"$conv" -q -t M -o nowriter fifo </dev/null >out 2>err &
pid=$!
sleep 0.3
kill -s TERM "$pid"
wait "$pid"; rc=$?
expect_rc 143 "SIGTERM while opening a pipe without a writer"
expect_err "zelkconv: Interrupted." "SIGTERM while opening a pipe without a writer"

# --- The progress line: none when standard error is not a terminal, even without --quiet;
# on a terminal (a pseudo-terminal from script(1)) one line rewritten in place and erased at
# the end, and the terminal's modes as they were.
rm -f prog.DAT prog.IX
run "$load" -c prog big.zex
expect_rc 0 "load without --quiet, no terminal"
[ -s err ] && fail "progress written when standard error is not a terminal: $(cat -A err | head -3)"
if command -v script >/dev/null; then
  rm -f prog.DAT prog.IX
  script -q -e -c "stty -g; '$load' -c prog big.zex; stty -g" /dev/null </dev/null >typescript
  rc=$?
  expect_rc 0 "load on a terminal"
  [ "$(sed -n 1p typescript)" = "$(sed -n 3p typescript)" ] ||
    fail "the terminal's modes changed: $(sed -n 1p typescript | cat -A) / $(sed -n 3p typescript | cat -A)"
  line=$(sed -n 2p typescript)
  case $line in
    $'\r'"zelkload: "[0-9]*"% "[0-9]*" records"$'\r'*) ;;
    *) fail "no progress line on the terminal: $(printf '%s' "$line" | cat -A | head -c 200)" ;;
  esac
  # The last rewrite is blanks, then the result starts at the line's beginning.
  printf '%s' "$line" | grep -qa $' *\rRecords added to prog.DAT: 20000' ||
    fail "the progress line was not erased: $(printf '%s' "$line" | cat -A | tail -c 200)"
fi

echo "failures: $failures"
[ "$failures" -eq 0 ]
