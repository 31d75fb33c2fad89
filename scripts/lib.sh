# Helpers shared by the scripts in scripts/ (sourced, never run): building a tree, a scratch
# folder removed at exit, wall-clock timing, and the real programs driven in tmux through the
# end-to-end tests' helpers (tests/e2e/tmux_lib.sh), so that a benchmark drives the screens
# exactly as the tests do.
#   root: the project's top folder. Every function is safe under `set -euo pipefail`.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Steps run at exit, latest first: at_exit COMMAND_TEXT.
exit_steps=()
at_exit() {
  exit_steps=("$1" "${exit_steps[@]}")
  trap 'for step in "${exit_steps[@]}"; do eval "$step" || true; done' EXIT
}

# The absolute form of a folder name given relative to the project's top folder.
in_root() {  # in_root PATH
  case $1 in
    /*) echo "$1" ;;
    *) echo "$root/$1" ;;
  esac
}

# Builds TARGETs in the tree DIR, configuring it first (Ninja; RelWithDebInfo for a new tree,
# with the options in the array `configure_options` when the caller sets one). The build's
# output goes to DIR/bench_build.log; on failure the script ends with 1 and says where it is.
# ZELK_BENCH_NO_BUILD=1 builds nothing and uses what DIR holds.
build_tree() {  # build_tree DIR TARGET...
  local dir
  dir=$(in_root "$1")
  shift
  [ -z "${ZELK_BENCH_NO_BUILD:-}" ] || return 0
  local type=()
  [ -f "$dir/CMakeCache.txt" ] || type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  mkdir -p "$dir"
  if ! { cmake -S "$root" -B "$dir" -G Ninja "${type[@]}" "${configure_options[@]}" &&
    cmake --build "$dir" --target "$@"; } >"$dir/bench_build.log" 2>&1; then
    echo "build failed, see $dir/bench_build.log" >&2
    exit 1
  fi
  local built
  built=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")
  case $built in
    Release | RelWithDebInfo) ;;
    *) echo "note: $dir is a ${built:-default} build; figures of an optimised one differ" >&2 ;;
  esac
}

# A fresh folder under TMPDIR (or /tmp) named NAME.XXXXXX, left in the variable `scratch` and
# removed at exit. (Called directly, not in $(...), so that the exit step is this shell's.)
make_scratch() {  # make_scratch NAME
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  at_exit "rm -rf '$scratch'"
}

# Wall-clock time: now gives a time stamp; seconds_between START END [DECIMALS] the seconds
# from one to the other (3 decimals unless told).
now() { date +%s.%N; }
seconds_between() {
  awk -v s="$1" -v e="$2" -v d="${3:-3}" 'BEGIN { printf "%.*f", d, e - s }'
}

# Seconds of wall time COMMAND takes, its output discarded and its input empty.
time_command() {  # time_command COMMAND...
  local start
  start=$(now)
  "$@" >/dev/null 2>&1 </dev/null
  seconds_between "$start" "$(now)"
}

# The smallest of the numbers given.
best_of() { printf '%s\n' "$@" | sort -g | head -1; }

# The best of RUNS timings of COMMAND (runs taken one after the other).
best_time() {  # best_time RUNS COMMAND...
  local runs=$1 times=() i
  shift
  for ((i = 0; i < runs; i++)); do times+=("$(time_command "$@")"); done
  best_of "${times[@]}"
}

# The programs in tmux: a private server at 80 x 25 with the end-to-end tests' verbs (tm,
# fresh_session, screen_now, wait_for, ...); its server is killed at exit. Ends the script with
# 77 when tmux is missing, as the tests do.
use_tmux() {  # use_tmux SESSION_NAME
  session=$1
  server=${server:-zelkbench$$}
  src=${src:-$root}
  # shellcheck source=../tests/e2e/tmux_lib.sh
  . "$root/tests/e2e/tmux_lib.sh"
  at_exit "tm kill-server >/dev/null 2>&1"
}
