# What the shell tests share; each sources it first:
#   . "$(dirname "$0")/../lib.sh"
# Strict mode, a usage check, a scratch directory removed at the end (with
# cleanups of the test's own), fail and its count, a skip for a missing tool,
# a bounded wait, and the banner the build was made with.

set -euo pipefail

# usage_error "ARGS": exits 2 with the usage line.
usage_error() {
  echo "usage: $0 $1" >&2
  exit 2
}
# usage N "ARGS" "$@": the same unless there are N arguments.
usage() {
  local want=$1 words=$2
  shift 2
  [ $# -eq "$want" ] || usage_error "$words"
}

# Commands run at exit, in the order given, before the scratch directory goes.
velta_cleanups=()
at_exit() { velta_cleanups+=("$1"); }
velta_run_cleanups() {
  local cleanup
  for cleanup in ${velta_cleanups[@]+"${velta_cleanups[@]}"}; do eval "$cleanup" || true; done
  rm -rf "$scratch"
}

# A directory of the test's own, made now and removed at exit.
scratch=$(mktemp -d)
trap velta_run_cleanups EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# need TOOL:PACKAGE...: a test that cannot run without these tools (command
# names or paths) ends here as skipped, with ctest's skip code 77, when any
# is missing, and names the Debian packages that bring them. CI installs
# them all and sets VELTA_SKIP_NOTHING=1: there a missing tool fails the test.
need() {
  local row path tools=() packages=()
  for row in "$@"; do
    path=$(command -v "${row%%:*}") && [ -f "$path" ] && [ -x "$path" ] && continue
    tools+=("${row%%:*}")
    packages+=("${row#*:}")
  done
  [ ${#tools[@]} -eq 0 ] && return 0
  if [ "${VELTA_SKIP_NOTHING:-}" = 1 ]; then
    echo "FAIL: not installed: ${tools[*]} (apt-get install ${packages[*]})" >&2
    exit 1
  fi
  echo "skipped: this test needs ${tools[*]} (apt-get install ${packages[*]})" >&2
  exit 77
}

# await COMMAND...: polls for up to 30 s until the command succeeds.
await() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# The banner line as velta writes it, CR LF included, from the build
# (ctest sets VELTA_BANNER from CMakeLists.txt's project version).
banner_line() {
  : "${VELTA_BANNER:?VELTA_BANNER is not set: run this test through ctest}"
  printf '%s\r\n' "$VELTA_BANNER"
}
