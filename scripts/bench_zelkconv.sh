#!/usr/bin/env bash
# Measures the conversion side by side, in one run, on generated downloads of one size (1 GB
# unless SIZE_MB says otherwise):
#   - MEDLINE with CR LF line ends (with BASELINE_BIN_DIR: also the zelkconv_bench found
#     there, an earlier build, on the same file);
#   - the same MEDLINE download with LF line ends (its CRs taken out: the same records, so
#     the two are compared by their times);
#   - MEDLINE with one UTF-8 character in every author and title line (CR LF, and LF);
#   - ABI-INFORM, ERIC, PSYCHINFO and RIS downloads;
#   - the plain C line loop on each CR LF download, and Biopython's MEDLINE parser.
# Prints lines, records, seconds, MB/s and peak memory of each run (REPEAT runs of each,
# default 3), then the ratios of the best rates.
#   bash scripts/bench_zelkconv.sh [WORK_DIR]     (default /tmp/zelkconv_bench)
# Installs python3-biopython when run as root and it is missing; otherwise that column is
# skipped. BENCH_BIN_DIR names a folder holding the built programs (ZELK_BENCH_NO_BUILD=1 uses
# those already in BUILD_DIR).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
cd "$root"
work=${1:-/tmp/zelkconv_bench}
size_mb=${SIZE_MB:-1024}
build=${BUILD_DIR:-build-bench}
baseline=${BASELINE_BIN_DIR:-}
mkdir -p "$work"

bin=${BENCH_BIN_DIR:-}  # a folder with the three programs already built skips the build
if [ -z "$bin" ]; then
  configure_options=(-DZELK_TESTS=OFF)
  build_tree "$build" zelkconv_bench gen_download plain_lines_baseline
  bin=$(in_root "$build")/bench
fi

download() {  # download TYPE VARIANT: the file's path, generated when missing
  local file="$work/$(echo "$1" | tr 'A-Z-' 'a-z_')_${2}_${size_mb}mb.txt"
  [ -f "$file" ] || "$bin/gen_download" "$1" "$size_mb" "$file" "$2" >&2
  cat "$file" >/dev/null  # into the page cache, so every run reads from memory
  echo "$file"
}

have_time=0
[ -x /usr/bin/time ] && have_time=1
repeat=${REPEAT:-3}  # each measurement is taken this often; the best rate counts
declare -A rate secs
run() {  # run NAME COMMAND...: prints its output and peak memory, keeps its best MB/s
  local name=$1
  shift
  local out r i
  [ -n "${rate[$name]:-}" ] || rate[$name]=0
  [ -n "${secs[$name]:-}" ] || secs[$name]=0
  for ((i = 0; i < ${times:-$repeat}; i++)); do
    if [ "$have_time" = 1 ]; then
      out=$(/usr/bin/time -f "  max RSS %M kB" "$@" 2>&1)
    else
      out=$("$@")
    fi
    echo "$out"
    r=$(echo "$out" | sed -n 's/.* MB\/s \([0-9.]*\).*/\1/p' | head -1)
    rate[$name]=$(awk -v a="${r:-0}" -v b="${rate[$name]}" 'BEGIN { print (a > b ? a : b) }')
    r=$(echo "$out" | sed -n 's/.* seconds \([0-9.]*\).*/\1/p' | head -1)
    secs[$name]=$(awk -v a="${r:-0}" -v b="${secs[$name]}" 'BEGIN { print (b == 0 || a < b ? a : b) }')
  done
}
ratio() { awk -v a="${rate[$1]:-0}" -v b="${rate[$2]:-0}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

medline=$(download MEDLINE crlf)
medline_lf=$work/medline_crlf_${size_mb}mb_as_lf.txt
[ -f "$medline_lf" ] || tr -d '\r' < "$medline" > "$medline_lf"
cat "$medline_lf" >/dev/null
medline_utf8=$(download MEDLINE utf8)
medline_utf8_lf=$(download MEDLINE utf8-lf)
echo "== sizes: $size_mb MB each ($(stat -c %s "$medline") bytes of CR LF MEDLINE)"

if [ -n "$baseline" ]; then
  # Taken in turns, so that a change in the machine's load falls on both alike.
  echo "== MEDLINE CR LF, in turns: the baseline build ($baseline), then this one"
  for ((k = 0; k < repeat; k++)); do
    times=1 run base "$baseline/zelkconv_bench" MEDLINE "$medline" "$work/out.zex" "Benchmark"
    times=1 run medline "$bin/zelkconv_bench" MEDLINE "$medline" "$work/out.zex" "Benchmark"
  done
else
  echo "== MEDLINE CR LF"
  run medline "$bin/zelkconv_bench" MEDLINE "$medline" "$work/out.zex" "Benchmark"
fi
zex_bytes=$(stat -c %s "$work/out.zex")
write_share=$(awk -v z="$zex_bytes" -v b="$(stat -c %s "$medline")" 'BEGIN { printf "%.4f", z / b }')
echo "== MEDLINE LF (the CR LF download without its CRs)"
run medline_lf "$bin/zelkconv_bench" MEDLINE "$medline_lf" "$work/out.zex" "Benchmark"
echo "== MEDLINE CR LF, one UTF-8 character in every author and title line"
run medline_utf8 "$bin/zelkconv_bench" MEDLINE "$medline_utf8" "$work/out.zex" "Benchmark"
echo "== MEDLINE LF, one UTF-8 character in every author and title line"
run medline_utf8_lf "$bin/zelkconv_bench" MEDLINE "$medline_utf8_lf" "$work/out.zex" "Benchmark"
echo "== plain C line loop on MEDLINE (writes the same share, $write_share, of what it reads)"
run plain_medline "$bin/plain_lines_baseline" "$medline" "$work/plain.out" "$write_share"

for type in ABI-INFORM ERIC PSYCHINFO RIS; do
  input=$(download "$type" crlf)
  echo "== $type CR LF"
  run "$type" "$bin/zelkconv_bench" "$type" "$input" "$work/out.zex" "Benchmark"
  share=$(awk -v z="$(stat -c %s "$work/out.zex")" -v b="$(stat -c %s "$input")" \
    'BEGIN { printf "%.4f", z / b }')
  echo "== plain C line loop on $type (write share $share)"
  run "plain_$type" "$bin/plain_lines_baseline" "$input" "$work/plain.out" "$share"
done

echo "== Biopython Bio.Medline.parse (counting records)"
if ! /usr/bin/python3 -c "import Bio.Medline" 2>/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y python3-biopython >/dev/null
  else
    echo "  skipped: run as root, or: apt-get install -y python3-biopython"
  fi
fi
if /usr/bin/python3 -c "import Bio.Medline" 2>/dev/null; then
  /usr/bin/python3 - "$medline" <<'PY'
import sys, time
from Bio import Medline
start = time.monotonic()
records = 0
with open(sys.argv[1], newline=None, encoding="latin-1") as handle:
    for record in Medline.parse(handle):
        records += 1
seconds = time.monotonic() - start
size = __import__("os").path.getsize(sys.argv[1])
print(f"biopython: records {records} seconds {seconds:.3f} MB/s {size / 1e6 / seconds:.1f}")
PY
fi

echo "== ratios"
[ -n "$baseline" ] && echo "  MEDLINE CR LF / baseline build:        $(ratio medline base)   (target >= 0.95)"
lf_by_time=$(awk -v a="${secs[medline]:-0}" -v b="${secs[medline_lf]:-0}" \
  'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "  MEDLINE LF / MEDLINE CR LF, same records, by time: $lf_by_time   (target >= 0.95)"
echo "  (by MB/s: $(ratio medline_lf medline); the LF file is smaller by one byte a line)"
echo "  MEDLINE UTF-8 / MEDLINE ASCII (CR LF):  $(ratio medline_utf8 medline)   (target >= 0.5)"
echo "  MEDLINE UTF-8 LF / MEDLINE ASCII LF:    $(ratio medline_utf8_lf medline_lf)   (target >= 0.5)"
echo "  MEDLINE / plain line loop:              $(ratio medline plain_medline)   (target >= 0.5)"
for type in ABI-INFORM ERIC PSYCHINFO RIS; do
  printf '  %-10s / plain line loop:           %s   (target >= 0.4)\n' "$type" "$(ratio "$type" "plain_$type")"
done
# rispy, a RIS reader in Python, publishes 20 to 39 MB/s.
echo "  RIS MB/s / 39 (rispy's best):            $(awk -v a="${rate[RIS]:-0}" 'BEGIN { printf "%.1f", a / 39 }')   (target >= 10)"
rm -f "$work/out.zex" "$work/plain.out"
