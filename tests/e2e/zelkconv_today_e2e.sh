#!/usr/bin/env bash
# A download saved from PubMed today (LF line ends, a byte-order mark, UTF-8 authors, the
# .nbib extension, a UTF-8 file name) converted by the real zelkconv in tmux and loaded by the
# real zelkload: the picker lists it and shows its name, the ZEX file is the checked one, the
# final report shows the names as typed and the count of changed characters; zelkload shows
# its names as typed, the count line only for a ZEX that needed changes, and stores the
# records.
# Usage: zelkconv_today_e2e.sh BUILD_DIR SOURCE_DIR
set -u
build=${1:?build dir}
src=${2:?source dir}
fixture=$src/converter/testdata/fixtures/pubmed_utf8_lf.nbib
. "$src/tests/e2e/zelkconv_e2e_lib.sh"
command -v python3 >/dev/null 2>&1 || { echo "python3 missing: skipped"; exit 77; }
[ -f "$fixture" ] || { echo "missing $fixture"; exit 1; }

# 1. zelkconv: the only file in the directory, under a UTF-8 name.
download="Pe"$'\xc3\xb1'"alver-PubMed.nbib"   # Peñalver-PubMed.nbib
cp "$fixture" "$scratch/$download"
start_zelkconv
send m
wait_for " Select Input File "
wait_for "Peñalver-PubMed.nbib"   # listed by the *.NBIB mask, the name in the PC set
send Enter
wait_for "[MEDLINE] File to be processed: $scratch/Peñalver-PubMed.nbib"
wait_for "Name for Output File (ZEX extension automatic):"
type_text "PubMed"
send Enter
wait_for "You may enter a SUBJECT field in the box below."
send Enter
expect_exit 0 "conversion"
wait_for "                   Original file: $scratch/Peñalver-PubMed.nbib"
wait_for "            New ZELK import file: PubMed.ZEX"
wait_for " Lines processed from input file: 20"
wait_for "  Records written to import file: 2"
wait_for "Characters changed to fit PC set: 13"
if [ -f "$scratch/PubMed.ZEX" ]; then
  cmp -s "$scratch/PubMed.ZEX" "$fixture.zex" || fail "PubMed.ZEX differs from the checked ZEX"
else
  fail "no PubMed.ZEX written (the report upper-cased name would be PUBMED.ZEX)"
fi
# Row 14 holds the count, right after the records row.
row14=$(screen_now | sed -n '14p')
case "$row14" in
  "Characters changed to fit PC set: 13"*) ;;
  *) fail "the count is not the row after the records row: '$row14'" ;;
esac

# 2. zelkload: the converted ZEX (already in the PC set: no count line), then a ZEX typed in
# a Linux editor (LF, UTF-8: the count line).
converted=$scratch/PubMed.ZEX
saved=$(mktemp -d "${TMPDIR:-/tmp}/zelkconv-today.XXXXXX")
cp "$converted" "$saved/"
tm kill-server >/dev/null 2>&1
rm -rf "$scratch"
. "$src/tests/e2e/zelkload_e2e_lib.sh"
mv "$saved/PubMed.ZEX" "$scratch/"
rmdir "$saved"
printf '**\nA1: Pe\xc3\xb1alver J \xe2\x80\x94 \xc5\x81\xc3\xb3d\xc5\xba\nT1: Caf\xc3\xa9 \xe4\xb8\xad\n**\n' \
  > "$scratch/typed.zex"

start_zelkload
begin_with_database "Books" y
wait_for "Error. Database file Books.DAT not found."
type_input "nosuch.Zex"
wait_for "Error. nosuch.Zex not found."
tm send-keys -t zl x
sleep 0.2
tm send-keys -t zl -l "pubmed.zex"   # found without regard to letter case
tm send-keys -t zl Enter
wait_for "Conversion complete.  2 records were added to Books"
expect_exit 0 "load of the converted ZEX"
expect_absent "Characters changed to fit PC set:"
got=$(python3 "$records_py" closed "$scratch/Books.DAT" "$scratch/PubMed.ZEX") ||
  fail "converted ZEX: $got"

start_zelkload
begin_with_database "Books"
type_input "typed.zex"
wait_for "Conversion complete.  1 records were added to Books"
wait_for "Characters changed to fit PC set: 4"
expect_exit 0 "load of the typed ZEX"
# The stored author: the PC-set form of the UTF-8 line (n with tilde 164, L, o acute 162, z).
python3 - "$scratch/Books.DAT" <<'PY' || fail "the typed record is not stored in the PC set"
import sys
data = open(sys.argv[1], "rb").read()
slot = data[-1071:]
a1 = slot[5:5 + slot[4]]
sys.exit(0 if a1 == b"Pe\xa4alver J -- L\xa2dz" else 1)
PY

finish
