# The shared start of the command-line tests (sourced, not run by ctest): the build and source
# folders from the arguments, both programs, a scratch folder as the working directory
# (removed at the end), no TERM, and fail(), which counts in $failures.
#   Needs: scratch_prefix (the scratch folder's name prefix) set by the caller.
set -u
build=$(cd "${1:?build dir}" && pwd)
src=$(cd "${2:?source dir}" && pwd)
conv=$build/zelkconv
load=$build/zelkload
scratch=$(mktemp -d "${TMPDIR:-/tmp}/${scratch_prefix:-zelk-cli}.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
unset TERM
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
