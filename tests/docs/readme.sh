#!/usr/bin/env bash
# Runs the commands that a document shows (README.md, or the guide), as a
# user at the top of a clone would, and keeps the outputs it shows true.
#
#   readme.sh check  BUILD_DIR SOURCE_DIR [DOC]   run them; compare the shown outputs
#   readme.sh update BUILD_DIR SOURCE_DIR [DOC]   run them; rewrite the shown outputs
#
# DOC is the document's path in the source tree, README.md when not given.
# Every ```sh block is run, in the document's order, with bash -e -o
# pipefail, from a scratch directory that holds `build` (the build
# directory) and a copy of `examples/`; HOME points into the scratch
# directory, so installs shown with "$HOME/.local" stay there. Each block must
# succeed. A ```text block that follows a ```sh block (only blank lines
# between) shows its standard output: line ends CR LF as LF; an output that
# is valid UTF-8 (one piped through iconv, say) as it is, any other with
# every byte above 127 as its Latin-1 character (the heading byte FF hex as
# ÿ). A recipe, a ```sh or ```bash block that moves a file it made (mv) or
# runs GNU parallel, must turn on pipefail itself where velta reads a pipe:
# this test sets it for every block, a user's shell does not, and without it
# a missing input file passes unseen. In README.md the quick start's first
# command is checked too: the part after its build steps must print
# examples/activity.report. A block that runs GNU parallel, file or gnuplot
# where that tool is not installed is skipped, with the Debian package that
# brings it named; the test then ends with ctest's skip code 77 once every
# other block has passed (with VELTA_SKIP_NOTHING=1, as CI sets it, a missing
# tool fails the test instead).
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ] || { [ "$1" != check ] && [ "$1" != update ]; }; then
  echo "usage: $0 check|update BUILD_DIR SOURCE_DIR [DOC]" >&2
  exit 2
fi
mode=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
doc=${4:-README.md}
readme=$source/$doc
[ -f "$readme" ] || { echo "$0: no $readme" >&2; exit 2; }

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
# block_line N: the line of the document where block N's commands begin.
block_line() { awk -v n="$1" '$1 == n { print $2 }' "$scratch/blocks/starts"; }

# The quick start stands in README lines 5 and 6, exactly as a fresh clone
# needs it: the first builds velta alone and runs it, the second builds the
# rest and runs the tests.
if [ "$doc" = README.md ]; then
  quick_configure='cmake -S . -B build && '
  quick_run='./build/velta <examples/activity.log'
  quick_first="${quick_configure}cmake --build build -j4 --target velta && $quick_run"
  quick_second="${quick_configure}cmake --build build -j4 && ctest --test-dir build --output-on-failure"
  [ "$(sed -n 5p "$readme")" = "    $quick_first" ] ||
    fail "README line 5 is not the quick start's first command: $quick_first"
  [ "$(sed -n 6p "$readme")" = "    $quick_second" ] ||
    fail "README line 6 is not the quick start's second command: $quick_second"
  status=0
  (cd "$top" && eval "$quick_run" >"$scratch/quick.out" 2>/dev/null </dev/null) || status=$?
  [ "$status" -eq 0 ] || fail "the quick start's $quick_run exited with $status"
  cmp -s "$scratch/quick.out" "$source/examples/activity.report" ||
    fail "the quick start's $quick_run does not print examples/activity.report"
fi

# Split the document into blocks/N.sh, and blocks/N.shown for a ```text
# block that shows block N's output; blocks/ranges lists "N first last" of
# its lines. A ```bash block, which is not run here, goes to blocks/M.bash
# for the recipe check alone.
awk -v dir="$scratch/blocks" -v doc="$doc" '
  function flush_pending() { pending = 0 }
  fence == "" && /^```sh$/ {
    fence = "sh"; n++; file = dir "/" n ".sh"; printf "" >file; print n, NR + 1 >(dir "/starts"); next
  }
  fence == "" && /^```bash$/ {
    fence = "bash"; m++; file = dir "/" m ".bash"; printf "" >file; pending = 0; next
  }
  fence == "" && /^```text$/ && pending {
    fence = "shown"; shown = pending; first = NR + 1
    file = dir "/" shown ".shown"; printf "" >file; pending = 0; next
  }
  fence == "" && /^```/ { fence = "other"; pending = 0; next }
  fence != "" && /^```$/ {
    if (fence == "sh") { close(file); pending = n }
    else if (fence == "bash") close(file)
    else if (fence == "shown") { close(file); print shown, first, NR - 1 >(dir "/ranges") }
    fence = ""; next
  }
  fence == "sh" || fence == "shown" || fence == "bash" { print >file; next }
  fence == "" && !/^[ \t]*$/ { pending = 0 }
  END { if (fence != "") { print doc ": unclosed ``` fence" >"/dev/stderr"; exit 1 } }
' "$readme"
touch "$scratch/blocks/ranges"

blocks=$(find "$scratch/blocks" -name '*.sh' | wc -l)
[ "$blocks" -gt 0 ] || fail "$doc has no \`\`\`sh block"

# A recipe in which velta reads a pipe sets pipefail itself (see above).
for block in "$scratch"/blocks/*.sh "$scratch"/blocks/*.bash; do
  [ -e "$block" ] || continue
  joined=$(tr '\n' ' ' <"$block")
  grep -Eq '(^|[^[:alnum:]_])(mv|parallel) ' <<<"$joined" || continue
  grep -Eq '\|[[:space:]]*("?[$]top/build/velta"?|[.]/build/velta|velta)([[:space:]]|$)' <<<"$joined" ||
    continue
  grep -Eq 'set -[a-z]*o pipefail' <<<"$joined" && continue
  fail "$doc: a recipe pipes into velta without set -o pipefail:"
  sed 's/^/    /' "$block" >&2
done

for ((n = 1; n <= blocks; n++)); do
  block=$scratch/blocks/$n.sh
  needs=$(missing_tool_of "$block")
  if [ -n "$needs" ]; then
    echo "skipped: $doc block $n (line $(block_line "$n")) runs ${needs%%:*}, which is not installed (apt-get install ${needs#*:})" >&2
    skipped=$((skipped + 1))
    continue
  fi
  status=0
  (cd "$top" && HOME="$scratch/home" bash -e -o pipefail "$block" \
    >"$scratch/blocks/$n.out" 2>"$scratch/blocks/$n.err" </dev/null) || status=$?
  if [ "$status" -ne 0 ]; then
    fail "$doc block $n (line $(block_line "$n")) exited with $status:"
    sed 's/^/    /' "$block" >&2
    sed 's/^/    stderr: /' "$scratch/blocks/$n.err" >&2
    continue
  fi
  out=$scratch/blocks/$n.out
  if [ -s "$out" ] && [ -n "$(tail -c 1 "$out")" ]; then
    fail "$doc block $n (line $(block_line "$n")): its output does not end with a line end"
  fi
  LC_ALL=C sed 's/\r$//' "$out" >"$scratch/blocks/$n.text"
  if iconv -f UTF-8 -t UTF-8 "$scratch/blocks/$n.text" >/dev/null 2>&1; then
    cp "$scratch/blocks/$n.text" "$scratch/blocks/$n.rendered"
  else
    iconv -f ISO-8859-1 -t UTF-8 "$scratch/blocks/$n.text" >"$scratch/blocks/$n.rendered"
  fi
  if [ "$mode" = check ] && [ -e "$scratch/blocks/$n.shown" ] &&
    ! cmp -s "$scratch/blocks/$n.shown" "$scratch/blocks/$n.rendered"; then
    fail "$doc block $n (line $(block_line "$n")): the output shown is not what it prints (run: $0 update BUILD_DIR SOURCE_DIR $doc):"
    sed 's/^/    /' "$block" >&2
    diff -u "$scratch/blocks/$n.shown" "$scratch/blocks/$n.rendered" >&2 || true
  fi
done

# A skipped block has no fresh output to write into the document.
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
  ' "$scratch/blocks/ranges" "$readme" >"$scratch/doc.new"
  if cmp -s "$scratch/doc.new" "$readme"; then
    echo "$doc: every shown output is current"
  else
    cp "$scratch/doc.new" "$readme"
    echo "$doc: shown outputs rewritten"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of $doc failed" >&2
  exit 1
fi
if [ "$skipped" -ne 0 ]; then
  echo "$doc: $((blocks - skipped)) of $blocks command blocks ran and passed; $skipped skipped" >&2
  exit 77
fi
echo "$doc: $blocks command blocks ran; $(wc -l <"$scratch/blocks/ranges") shown outputs match"
