#!/usr/bin/env bash
# Converting a big generated MEDLINE download with the real zelkconv in tmux (80 x 25, with
# its live line counter) against zelkconv_bench (the same conversion without screens), in one
# run on the same file. The two alternate for a few rounds and the fastest time of each
# counts, so that a busy machine or the write-back of the previous output weighs on neither.
# Prints every time, the ratio (target: at most 1.2), and zelkconv's memory sampled during
# each conversion (it should stay flat).
# Usage: scripts/bench_zelkconv_tmux.sh [BUILD_DIR] [SIZE_MB] [ROUNDS]   (build, 1024, 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size_mb=${2:-1024}
rounds=${3:-3}
command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
command -v bc >/dev/null || { echo "bc missing"; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" zelkconv zelkconv_bench gen_download >/dev/null
build=$(cd "$build" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelkconv-bench.XXXXXX")
server=zelkconvbench$$
tm() { tmux -L "$server" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

mkdir "$scratch/run"
"$build/bench/gen_download" MEDLINE "$size_mb" "$scratch/run/download.txt" >/dev/null
bytes=$(stat -c %s "$scratch/run/download.txt")
echo "download: $bytes bytes (MEDLINE, ${size_mb} MB generated), $rounds rounds"
# Every run reads the file from the page cache.
cat "$scratch/run/download.txt" > /dev/null

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc -l; }
min() { if [ "$(echo "$2 < $1" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
screen_has() { tm capture-pane -p -t zc 2>/dev/null | grep -qF -- "$1"; }
wait_screen() {  # wait_screen TEXT SECONDS
  local i
  for i in $(seq 1 $(($2 * 20))); do
    screen_has "$1" && return 0
    sleep 0.05
  done
  echo "never saw: $1"
  tm capture-pane -p -t zc
  exit 1
}

# zelkconv_bench once; prints its time.
run_bench() {
  local start
  rm -f "$scratch/bench.ZEX"
  start=$(now)
  "$build/bench/zelkconv_bench" MEDLINE "$scratch/run/download.txt" "$scratch/bench.ZEX" >/dev/null
  elapsed "$start"
}

# The real zelkconv in tmux once: the clock runs from the Enter at the subject prompt to the
# end of the program, whose time the pane's shell notes as it ends; its memory is sampled
# meanwhile with shell builtins, ten times a second, so that the sampling takes next to
# nothing from the measured program's cores. Prints "SECONDS MIN_KB MAX_KB".
run_zelkconv() {
  local pid start end key value rss rss_min=0 rss_max=0 seconds
  rm -f "$scratch/rc" "$scratch/end" "$scratch/pid" "$scratch/run/out.ZEX"
  tm kill-session -t zc >/dev/null 2>&1 || true
  tm new-session -d -s zc -x 80 -y 25 \
    "cd '$scratch/run' && env LC_ALL=C.UTF-8 sh -c 'echo \$\$ > ../pid; exec \"$build/zelkconv\"'; rc=\$?; date +%s.%N > '$scratch/end'; echo \$rc > '$scratch/rc'; sleep 600"
  wait_screen "QUIT to DOS" 20
  tm send-keys -t zc m
  wait_screen "download.txt" 20
  tm send-keys -t zc Enter
  wait_screen "Name for Output File" 20
  tm send-keys -t zc -l "out"
  tm send-keys -t zc Enter
  wait_screen "You may enter a SUBJECT field" 20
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
  seconds=$(echo "$end - $start" | bc -l)
  if [ "$(cat "$scratch/rc")" != 0 ]; then
    echo "zelkconv ended with $(cat "$scratch/rc")" >&2
    tm capture-pane -p -t zc >&2
    exit 1
  fi
  echo "$seconds $rss_min $rss_max"
}

best_bench=""
best_real=""
for round in $(seq 1 "$rounds"); do
  b=$(run_bench)
  read -r r lo hi <<< "$(run_zelkconv)"
  printf 'round %d: zelkconv_bench %.2f s, zelkconv in tmux %.2f s, VmRSS %s..%s kB\n' \
    "$round" "$b" "$r" "$lo" "$hi"
  best_bench=${best_bench:-$b}
  best_real=${best_real:-$r}
  best_bench=$(min "$best_bench" "$b")
  best_real=$(min "$best_real" "$r")
done

same="identical"
cmp -s "$scratch/bench.ZEX" "$scratch/run/out.ZEX" || same="DIFFERENT"
report=$(tm capture-pane -p -t zc | grep -E "Lines processed|Records written" | tr -s ' ' | tr '\n' ';')
ratio=$(echo "$best_real / $best_bench" | bc -l)
printf 'zelkconv_bench:     %.2f s (%.1f MB/s)\n' "$best_bench" "$(echo "$bytes / 1000000 / $best_bench" | bc -l)"
printf 'zelkconv in tmux:   %.2f s (%.1f MB/s)\n' "$best_real" "$(echo "$bytes / 1000000 / $best_real" | bc -l)"
printf 'ratio:              %.3f (target <= 1.2: %s)\n' "$ratio" \
  "$(echo "$ratio <= 1.2" | bc -l | sed 's/1/met/; s/0/NOT met/')"
echo "ZEX files:          $same"
echo "zelkconv report:   $report"
