#!/usr/bin/env bash
# Converting a big generated MEDLINE download with the real zelkconv in tmux (80 x 25, with
# its live line counter) against zelkconv_bench (the same conversion without screens), in one
# run on the same file. The two alternate for a few rounds and the fastest time of each
# counts, so that a busy machine or the write-back of the previous output weighs on neither.
# Prints every time, the ratio (target: at most 1.2), and zelkconv's memory sampled during
# each conversion (it should stay flat).
# Usage: scripts/bench_zelkconv_tmux.sh [BUILD_DIR] [SIZE_MB] [ROUNDS]   (build, 1024, 3)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
build=$(in_root "${1:-build}")
size_mb=${2:-1024}
rounds=${3:-3}
command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
build_tree "$build" zelkconv zelkconv_bench gen_download

make_scratch zelkconv-bench
server=zelkconvbench$$
use_tmux zc

mkdir "$scratch/run"
"$build/bench/gen_download" MEDLINE "$size_mb" "$scratch/run/download.txt" >/dev/null
bytes=$(stat -c %s "$scratch/run/download.txt")
echo "download: $bytes bytes (MEDLINE, ${size_mb} MB generated), $rounds rounds"
# Every run reads the file from the page cache.
cat "$scratch/run/download.txt" > /dev/null

# MB/s (10^6 bytes) of the download in SECONDS.
rate() { awk -v n="$bytes" -v s="$1" 'BEGIN { printf "%.6f", n / 1e6 / s }'; }
wait_screen() { wait_within 20 "$1" || exit 1; }

# zelkconv_bench once; prints its time.
run_bench() {
  local start
  rm -f "$scratch/bench.ZEX"
  start=$(now)
  "$build/bench/zelkconv_bench" MEDLINE "$scratch/run/download.txt" "$scratch/bench.ZEX" >/dev/null
  seconds_between "$start" "$(now)" 6
}

# The real zelkconv in tmux once: the clock runs from the Enter at the subject prompt to the
# end of the program, whose time the pane's shell notes as it ends; its memory is sampled
# meanwhile with shell builtins, ten times a second, so that the sampling takes next to
# nothing from the measured program's cores. Prints "SECONDS MIN_KB MAX_KB".
run_zelkconv() {
  local pid start end key value rss rss_min=0 rss_max=0 seconds
  rm -f "$scratch/rc" "$scratch/end" "$scratch/pid" "$scratch/run/out.ZEX"
  fresh_session \
    "cd '$scratch/run' && env LC_ALL=C.UTF-8 sh -c 'echo \$\$ > ../pid; exec \"$build/zelkconv\"'; rc=\$?; date +%s.%N > '$scratch/end'; echo \$rc > '$scratch/rc'; sleep 600"
  wait_screen "QUIT to DOS"
  tm send-keys -t zc m
  wait_screen "download.txt"
  tm send-keys -t zc Enter
  wait_screen "Name for Output File"
  tm send-keys -t zc -l "out"
  tm send-keys -t zc Enter
  wait_screen "You may enter a SUBJECT field"
  pid=$(cat "$scratch/pid")
  start=$(now)
  tm send-keys -t zc Enter
  while [ ! -s "$scratch/rc" ]; do
    rss=""
    if [ -r "/proc/$pid/status" ]; then
      while read -r key value _; do
        if [ "$key" = "VmRSS:" ]; then rss=$value; break; fi
      done 2>/dev/null < "/proc/$pid/status" || true
    fi
    if [ -n "$rss" ]; then
      if [ "$rss_min" -eq 0 ] || [ "$rss" -lt "$rss_min" ]; then rss_min=$rss; fi
      if [ "$rss" -gt "$rss_max" ]; then rss_max=$rss; fi
    fi
    sleep 0.1
  done
  end=$(cat "$scratch/end")
  seconds=$(seconds_between "$start" "$end" 6)
  if [ "$(cat "$scratch/rc")" != 0 ]; then
    echo "zelkconv ended with $(cat "$scratch/rc")" >&2
    tm capture-pane -p -t zc >&2
    exit 1
  fi
  echo "$seconds $rss_min $rss_max"
}

benches=()
reals=()
for round in $(seq 1 "$rounds"); do
  b=$(run_bench)
  read -r r lo hi <<< "$(run_zelkconv)"
  printf 'round %d: zelkconv_bench %.2f s, zelkconv in tmux %.2f s, VmRSS %s..%s kB\n' \
    "$round" "$b" "$r" "$lo" "$hi"
  benches+=("$b")
  reals+=("$r")
done
best_bench=$(best_of "${benches[@]}")
best_real=$(best_of "${reals[@]}")

same="identical"
cmp -s "$scratch/bench.ZEX" "$scratch/run/out.ZEX" || same="DIFFERENT"
report=$(tm capture-pane -p -t zc | grep -E "Lines processed|Records written" | tr -s ' ' | tr '\n' ';')
ratio=$(awk -v r="$best_real" -v b="$best_bench" 'BEGIN { printf "%.6f", r / b }')
printf 'zelkconv_bench:     %.2f s (%.1f MB/s)\n' "$best_bench" "$(rate "$best_bench")"
printf 'zelkconv in tmux:   %.2f s (%.1f MB/s)\n' "$best_real" "$(rate "$best_real")"
printf 'ratio:              %.3f (target <= 1.2: %s)\n' "$ratio" \
  "$(awk -v r="$ratio" 'BEGIN { print (r <= 1.2 ? "met" : "NOT met") }')"
echo "ZEX files:          $same"
echo "zelkconv report:   $report"
