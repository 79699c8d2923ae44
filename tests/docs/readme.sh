#!/usr/bin/env bash
# Runs the commands that README.md shows, as a user at the top of a clone
# would, and keeps the outputs it shows true.
#
#   readme.sh check  BUILD_DIR SOURCE_DIR   run them; compare the shown outputs
#   readme.sh update BUILD_DIR SOURCE_DIR   run them; rewrite the shown outputs
#
# Every ```sh block is run, in README order, with bash -e -o pipefail, from a
# scratch directory that holds `build` (the build directory) and a copy of
# `examples/`; HOME points into the scratch directory, so installs shown with
# "$HOME/.local" stay there. Each block must succeed. A ```text block that
# follows a ```sh block (only blank lines between) shows its standard output:
# line ends CR LF as LF; an output that is valid UTF-8 (one piped through
# iconv, say) as it is, any other with every byte above 127 as its Latin-1
# character (the heading byte FF hex as ÿ). The quick start's first command is
# checked too: the part after its build steps must print
# examples/activity.report. A block that runs GNU parallel, file or gnuplot
# where that tool is not installed is skipped, with the Debian package that
# brings it named; the test then ends with ctest's skip code 77 once every
# other block has passed (with VELTA_SKIP_NOTHING=1, as CI sets it, a missing
# tool fails the test instead).
set -euo pipefail

if [ $# -ne 3 ] || { [ "$1" != check ] && [ "$1" != update ]; }; then
  echo "usage: $0 check|update BUILD_DIR SOURCE_DIR" >&2
  exit 2
fi
mode=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
readme=$source/README.md

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
top=$scratch/top
mkdir -p "$top" "$scratch/home" "$scratch/blocks"
ln -s "$build" "$top/build"
cp -R "$source/examples" "$top/examples"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The tools a block may run beyond the build, with their Debian packages; a
# block runs a tool when its name stands at the start of a command.
tools="parallel:parallel file:file gnuplot:gnuplot-nox"
missing_tools=()
for row in $tools; do
  command -v "${row%%:*}" >/dev/null || missing_tools+=("$row")
done
[ ${#missing_tools[@]} -eq 0 ] || [ "${VELTA_SKIP_NOTHING:-}" != 1 ] ||
  fail "not installed: ${missing_tools[*]%%:*} (apt-get install ${missing_tools[*]#*:})"
# missing_tool_of BLOCK: the first missing tool the block runs, as TOOL:PACKAGE.
missing_tool_of() {
  local row
  for row in ${missing_tools[@]+"${missing_tools[@]}"}; do
    if grep -Eq "(^|[|;&(]|\\$\()[[:space:]]*${row%%:*}([[:space:]]|\$)" "$1"; then
      echo "$row"
      return
    fi
  done
}
skipped=0
# block_line N: the README line where block N's commands begin.
block_line() { awk -v n="$1" '$1 == n { print $2 }' "$scratch/blocks/starts"; }

# The quick start stands in lines 5 and 6, exactly as a fresh clone needs it.
quick_build='cmake -S . -B build && cmake --build build -j4 && '
quick_run='./build/velta <examples/activity.log'
quick_test='ctest --test-dir build --output-on-failure'
[ "$(sed -n 5p "$readme")" = "    $quick_build$quick_run" ] ||
  fail "README line 5 is not the quick start's first command"
[ "$(sed -n 6p "$readme")" = "    $quick_build$quick_test" ] ||
  fail "README line 6 is not the quick start's second command"
status=0
(cd "$top" && eval "$quick_run" >"$scratch/quick.out" 2>/dev/null </dev/null) || status=$?
[ "$status" -eq 0 ] || fail "the quick start's $quick_run exited with $status"
cmp -s "$scratch/quick.out" "$source/examples/activity.report" ||
  fail "the quick start's $quick_run does not print examples/activity.report"

# Split README into blocks/N.sh, and blocks/N.shown for a ```text block that
# shows block N's output; blocks/ranges lists "N first last" of its lines.
awk -v dir="$scratch/blocks" '
  function flush_pending() { pending = 0 }
  fence == "" && /^```sh$/ {
    fence = "sh"; n++; file = dir "/" n ".sh"; printf "" >file; print n, NR + 1 >(dir "/starts"); next
  }
  fence == "" && /^```text$/ && pending {
    fence = "shown"; shown = pending; first = NR + 1
    file = dir "/" shown ".shown"; printf "" >file; pending = 0; next
  }
  fence == "" && /^```/ { fence = "other"; pending = 0; next }
  fence != "" && /^```$/ {
    if (fence == "sh") { close(file); pending = n }
    else if (fence == "shown") { close(file); print shown, first, NR - 1 >(dir "/ranges") }
    fence = ""; next
  }
  fence == "sh" || fence == "shown" { print >file; next }
  fence == "" && !/^[ \t]*$/ { pending = 0 }
  END { if (fence != "") { print "README.md: unclosed ``` fence" >"/dev/stderr"; exit 1 } }
' "$readme"
touch "$scratch/blocks/ranges"

blocks=$(find "$scratch/blocks" -name '*.sh' | wc -l)
[ "$blocks" -gt 0 ] || fail "README.md has no \`\`\`sh block"

for ((n = 1; n <= blocks; n++)); do
  block=$scratch/blocks/$n.sh
  needs=$(missing_tool_of "$block")
  if [ -n "$needs" ]; then
    echo "skipped: README block $n (line $(block_line "$n")) runs ${needs%%:*}, which is not installed (apt-get install ${needs#*:})" >&2
    skipped=$((skipped + 1))
    continue
  fi
  status=0
  (cd "$top" && HOME="$scratch/home" bash -e -o pipefail "$block" \
    >"$scratch/blocks/$n.out" 2>"$scratch/blocks/$n.err" </dev/null) || status=$?
  if [ "$status" -ne 0 ]; then
    fail "README block $n exited with $status:"
    sed 's/^/    /' "$block" >&2
    sed 's/^/    stderr: /' "$scratch/blocks/$n.err" >&2
    continue
  fi
  out=$scratch/blocks/$n.out
  if [ -s "$out" ] && [ -n "$(tail -c 1 "$out")" ]; then
    fail "README block $n: its output does not end with a line end"
  fi
  LC_ALL=C sed 's/\r$//' "$out" >"$scratch/blocks/$n.text"
  if iconv -f UTF-8 -t UTF-8 "$scratch/blocks/$n.text" >/dev/null 2>&1; then
    cp "$scratch/blocks/$n.text" "$scratch/blocks/$n.rendered"
  else
    iconv -f ISO-8859-1 -t UTF-8 "$scratch/blocks/$n.text" >"$scratch/blocks/$n.rendered"
  fi
  if [ "$mode" = check ] && [ -e "$scratch/blocks/$n.shown" ] &&
    ! cmp -s "$scratch/blocks/$n.shown" "$scratch/blocks/$n.rendered"; then
    fail "README block $n: the output shown is not what it prints (run: $0 update BUILD_DIR SOURCE_DIR):"
    sed 's/^/    /' "$block" >&2
    diff -u "$scratch/blocks/$n.shown" "$scratch/blocks/$n.rendered" >&2 || true
  fi
done

# A skipped block has no fresh output to write into the README.
[ "$mode" != update ] || [ "$skipped" -eq 0 ] || fail "$skipped block(s) skipped: nothing rewritten"

if [ "$mode" = update ] && [ "$failures" -eq 0 ]; then
  # Replace the lines of each shown output with the fresh rendering.
  awk -v dir="$scratch/blocks" '
    FILENAME ~ /ranges$/ { owner_first[$2] = $1; last_of[$2] = $3; next }
    skipping && FNR <= skip_to { next }
    { skipping = 0 }
    FNR in owner_first {
      file = dir "/" owner_first[FNR] ".rendered"
      while ((getline line <file) > 0) print line
      close(file)
      skipping = 1; skip_to = last_of[FNR]
      if (skip_to < FNR) { skipping = 0; print; next }
      next
    }
    { print }
  ' "$scratch/blocks/ranges" "$readme" >"$scratch/README.new"
  if cmp -s "$scratch/README.new" "$readme"; then
    echo "README.md: every shown output is current"
  else
    cp "$scratch/README.new" "$readme"
    echo "README.md: shown outputs rewritten"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures README check(s) failed" >&2
  exit 1
fi
if [ "$skipped" -ne 0 ]; then
  echo "README: $((blocks - skipped)) of $blocks command blocks ran and passed; $skipped skipped" >&2
  exit 77
fi
echo "README: $blocks command blocks ran; $(wc -l <"$scratch/blocks/ranges") shown outputs match"
