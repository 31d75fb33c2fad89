#!/usr/bin/env bash
# zelkconv in tmux at 80 x 25 converting MEDLINE downloads (turned into CR LF): a real one
# kept beside its golden, whose ZEX file is compared with the golden and with the conversion
# benchmark's output; a blank output name is asked for again; a bigger download (the shared
# samples' biggest where they are, else a generated one) gets the subject into every record;
# and the final report stays readable after the program ended. Also the run-time error report
# for a ZEX file that cannot be created.
# Usage: zelkconv_convert_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
shared_big=$src/../shared/testdata/external/medline/metaknowledge_medline_test.medline
golden=$src/converter/testdata/medline
. "$src/tests/e2e/zelkconv_e2e_lib.sh"
bench=$build/bench/zelkconv_bench

# 1. A sample download without a subject, against the golden ZEX file.
sample=biopython_pubmed_result2.txt
to_dos "$golden/$sample" > "$scratch/pubmed.txt"
start_zelkconv
send m
wait_for " Select Input File "
wait_for "pubmed.txt"
send Enter
wait_for "[MEDLINE] File to be processed: $scratch/pubmed.txt"
wait_for "Name for Output File (ZEX extension automatic):"
# Blanks only: refused and asked again.
type_text "   "
send Enter
sleep 0.3
wait_for "Name for Output File (ZEX extension automatic):"
expect_absent "You may enter a SUBJECT field"
type_text "medout"
send Enter
wait_for "You may enter a SUBJECT field in the box below."
send Enter
expect_exit 0 "conversion"
wait_for "ZELKCONV ││ Final Report                                      Quorvel Software"
wait_for "                 Input file type: MEDLINE"
wait_for "    Subject field in each record: None."
wait_for "            New ZELK import file: medout.ZEX"
wait_for "                   Original file: $scratch/pubmed.txt"
wait_for "  Records written to import file: 4"
lines=$(tr -cd '\r' < "$scratch/pubmed.txt" | wc -c)
wait_for " Lines processed from input file: $lines"
wait_for "you'll need the utility program ZELKLOAD.EXE to import any ZEX file."
if [ -f "$scratch/medout.ZEX" ]; then
  cmp -s "$scratch/medout.ZEX" "$golden/$sample.zex" || fail "medout.ZEX differs from the golden $sample.zex"
  if [ -x "$bench" ]; then
    "$bench" MEDLINE "$scratch/pubmed.txt" "$scratch/bench.ZEX" >/dev/null
    cmp -s "$scratch/medout.ZEX" "$scratch/bench.ZEX" || fail "medout.ZEX differs from zelkconv_bench's"
  fi
else
  fail "no medout.ZEX"
fi
rm -f "$scratch"/*

# 2. A bigger download with a subject; the name gets its extension replaced.
if [ -f "$shared_big" ]; then
  to_dos "$shared_big" > "$scratch/big.txt"
elif [ -x "$build/bench/gen_download" ]; then
  "$build/bench/gen_download" MEDLINE 1 "$scratch/big.txt" >/dev/null
else
  to_dos "$golden/rayyan_example1_crlf.nbib" > "$scratch/big.txt"
fi
start_zelkconv
convert_first_file "big.out" "  Cardiology "
expect_exit 0 "subject conversion"
wait_for "    Subject field in each record: Cardiology"
wait_for "            New ZELK import file: big.ZEX"
if [ -x "$bench" ] && [ -f "$scratch/big.ZEX" ]; then
  "$bench" MEDLINE "$scratch/big.txt" "$scratch/bench.ZEX" Cardiology >/dev/null
  cmp -s "$scratch/big.ZEX" "$scratch/bench.ZEX" || fail "big.ZEX differs from zelkconv_bench's"
  records=$(grep -c $'^\*\*\r$' "$scratch/big.ZEX")
  wait_for "  Records written to import file: $((records - 1))"
  [ "$(grep -c $'^SU: Cardiology\r$' "$scratch/big.ZEX")" = "$((records - 1))" ] ||
    fail "not every record has the subject"
elif [ ! -f "$scratch/big.ZEX" ]; then
  fail "no big.ZEX"
fi
rm -f "$scratch"/*

# 3. A ZEX file that cannot be created: the run-time error report and its code (ENOENT 2).
printf 'PMID- 1\r\nTI  - x\r\n\r\n' > "$scratch/one.txt"
start_zelkconv
convert_first_file "no/out" ""
expect_exit 2 "ZEX in a missing directory"
wait_for "Runtime error 2 at creating no/out.ZEX."

# 4. A download that cannot be opened (removed after the picker listed it): the report with
# ENOENT, 2.
rm -f "$scratch"/*
printf 'listed, then removed\r\n' > "$scratch/gone.txt"
start_zelkconv
send m
wait_for " Select Input File "
wait_for "gone.txt"
rm -f "$scratch/gone.txt"
send Enter
wait_for "Name for Output File (ZEX extension automatic):"
type_text "gone"
send Enter
wait_for "You may enter a SUBJECT field in the box below."
send Enter
expect_exit 2 "download that cannot be opened"
wait_for "Runtime error 2 at opening $scratch/gone.txt."
wait_for "Quorvel Software"  # the windows stay on the screen left behind

# 5. A download without any record: 0 records written.
rm -f "$scratch"/*
printf 'nothing here\r\n' > "$scratch/empty.txt"
start_zelkconv
convert_first_file "empty" ""
expect_exit 0 "download without records"
wait_for "  Records written to import file: 0"

finish
