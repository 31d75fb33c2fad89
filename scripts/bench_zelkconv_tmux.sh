#!/usr/bin/env bash
# Converting a big generated MEDLINE download with the real zelkconv in tmux (80 x 25, with
# its live line counter) against zelkconv_bench (the same conversion without screens), in one
# run on the same file. Prints both times, their ratio (target: at most 1.2), and zelkconv's
# memory sampled during the conversion (it should stay flat).
# Usage: scripts/bench_zelkconv_tmux.sh [BUILD_DIR] [SIZE_MB]   (defaults: build, 1024)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size_mb=${2:-1024}
command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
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
echo "download: $bytes bytes (MEDLINE, ${size_mb} MB generated)"
# Both runs read the file from the page cache.
cat "$scratch/run/download.txt" > /dev/null

now() { date +%s.%N; }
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

# 1. zelkconv_bench (run again after zelkconv, below; the faster run counts).
run_bench() {
  local start line
  start=$(now)
  line=$("$build/bench/zelkconv_bench" MEDLINE "$scratch/run/download.txt" "$scratch/bench.ZEX")
  echo "$line" >&2
  echo "$(now) - $start" | bc -l
}
bench_s=$(run_bench)

# 2. The real zelkconv in tmux: the clock runs from the Enter at the subject prompt to the end
#    of the program; its memory is sampled meanwhile.
tm new-session -d -s zc -x 80 -y 25 \
  "cd '$scratch/run' && env LC_ALL=C.UTF-8 sh -c 'echo \$\$ > ../pid; exec \"$build/zelkconv\"'; echo \$? > '$scratch/rc'; sleep 600"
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
rss_min=0
rss_max=0
samples=0
counts=""
while [ ! -s "$scratch/rc" ]; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$rss" ]; then
    samples=$((samples + 1))
    if [ "$rss_min" -eq 0 ] || [ "$rss" -lt "$rss_min" ]; then rss_min=$rss; fi
    if [ "$rss" -gt "$rss_max" ]; then rss_max=$rss; fi
  fi
  if [ $((samples % 50)) -eq 1 ]; then
    seen=$(tm capture-pane -p -t zc 2>/dev/null | grep -o 'Processing line:  [0-9]*' | head -1 || true)
    [ -n "$seen" ] && counts="$counts ${seen##* }"
  fi
  sleep 0.01
done
real_s=$(echo "$(now) - $start" | bc -l)
code=$(cat "$scratch/rc")
[ "$code" = 0 ] || { echo "zelkconv ended with $code"; tm capture-pane -p -t zc; exit 1; }
same="identical"
cmp -s "$scratch/bench.ZEX" "$scratch/run/out.ZEX" || same="DIFFERENT"
rm -f "$scratch/run/out.ZEX"
bench2_s=$(run_bench)
rm -f "$scratch/bench.ZEX"
printf 'zelkconv_bench runs: %.2f s and %.2f s\n' "$bench_s" "$bench2_s"
if [ "$(echo "$bench2_s < $bench_s" | bc -l)" = 1 ]; then bench_s=$bench2_s; fi
report=$(tm capture-pane -p -t zc | grep -E "Lines processed|Records written" | tr -s ' ')

ratio=$(echo "$real_s / $bench_s" | bc -l)
printf 'zelkconv_bench:     %.2f s (%.1f MB/s)\n' "$bench_s" "$(echo "$bytes / 1000000 / $bench_s" | bc -l)"
printf 'zelkconv in tmux:   %.2f s (%.1f MB/s)\n' "$real_s" "$(echo "$bytes / 1000000 / $real_s" | bc -l)"
printf 'ratio:              %.3f (target <= 1.2: %s)\n' "$ratio" \
  "$(echo "$ratio <= 1.2" | bc -l | sed 's/1/met/; s/0/NOT met/')"
echo "ZEX files:          $same"
echo "zelkconv report:    $report"
echo "live counts seen:   $counts"
echo "zelkconv VmRSS:     min ${rss_min} kB, max ${rss_max} kB over $samples samples"
