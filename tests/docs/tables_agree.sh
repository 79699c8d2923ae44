#!/usr/bin/env bash
# The lists that the documents keep of one thing must agree, so that adding a
# row to one and not the other fails here:
#
# - the options: the usage text that the program shows after a bad option,
#   the table under "## Options" in README.md and the entries of OPTIONS in
#   man/velta.1;
# - the exit codes: the table under "## Exit codes" in README.md and the
#   numbered entries of EXIT STATUS in man/velta.1;
# - the console notes, in their order: the table of "### The notes on the
#   console" in docs/guide.md and the notes under DIAGNOSTICS in man/velta.1.
#
#   tables_agree.sh VELTA SOURCE_DIR
. "$(dirname "$0")/../lib.sh"
usage 2 "VELTA SOURCE_DIR" "$@"
velta=$1
source=$(cd "$2" && pwd)
readme=$source/README.md
page=$source/man/velta.1
guide=$source/docs/guide.md

# markdown_section FILE HEADING: the lines under that heading, up to the next
# heading of its level or above.
markdown_section() {
  awk -v heading="$2" '
    $0 == heading { inside = 1; level = index($0, " "); next }
    inside && /^#+ / && index($0, " ") <= level { exit }
    inside' "$1"
}
# man_section NAME: the lines of that .SH section of the page.
man_section() {
  awk -v name="$1" '
    /^\.SH / { inside = ($0 == ".SH " name || $0 == ".SH \"" name "\""); next }
    inside' "$page"
}
# man_tags: the tag line of each .TP entry of the section on standard input,
# its roff escapes for - and the quote undone.
man_tags() {
  awk 'tagged { print; tagged = 0; next } /^\.TP( |$)/ { tagged = 1 }' |
    sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g"
}

# The options.
"$velta" '/?' 2>"$scratch/usage" </dev/null >/dev/null || true
LC_ALL=C sed -n 's/\r$//; s/^ *\(options: *\)\{0,1\}-\([a-z]\)  .*/-\2/p' "$scratch/usage" \
  >"$scratch/options.usage"
markdown_section "$readme" "## Options" | sed -n 's/^| `\(-[a-z]\)` |.*/\1/p' >"$scratch/options.readme"
man_section OPTIONS | man_tags | sed -n 's/^\.B \(-[a-z]\)$/\1/p' >"$scratch/options.man"

# The exit codes.
markdown_section "$readme" "## Exit codes" | sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' \
  >"$scratch/codes.readme"
man_section "EXIT STATUS" | man_tags | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' >"$scratch/codes.man"

# The notes: each begins "velta: N " or "velta: 1 ", but the one on a log of
# no line, which has no count.
markdown_section "$guide" "### The notes on the console" |
  sed -n 's/^| `\(velta: \([N0-9]\|the log holds no line\)[^`]*\)` |.*/\1/p' >"$scratch/notes.guide"
man_section DIAGNOSTICS | man_tags |
  sed -n 's/^\.B \(velta: \([N0-9][0-9]* \|the log holds no line\).*\)$/\1/p' >"$scratch/notes.man"

# agree WHAT NAME:FILE...: each list must be non-empty and hold the same rows;
# a row missing from some is named with the lists that hold it.
agree() {
  local what=$1 row name file holders lacking
  shift
  for row in "$@"; do
    [ -s "${row#*:}" ] || fail "no $what found in ${row%%:*}"
  done
  for row in "$@"; do cat "${row#*:}"; done | sort -u >"$scratch/all"
  while IFS= read -r item; do
    holders=() lacking=()
    for row in "$@"; do
      name=${row%%:*} file=${row#*:}
      if grep -qxF -- "$item" "$file"; then holders+=("$name"); else lacking+=("$name"); fi
    done
    [ ${#lacking[@]} -eq 0 ] ||
      fail "$what $item: in $(join_names "${holders[@]}"), not in $(join_names "${lacking[@]}")"
  done <"$scratch/all"
}
join_names() {
  local IFS=,
  echo "$*" | sed 's/,/ and /g'
}

agree option "the usage text:$scratch/options.usage" \
  "the README's options table:$scratch/options.readme" \
  "the man page's OPTIONS:$scratch/options.man"
agree "exit code" "the README's exit-code table:$scratch/codes.readme" \
  "the man page's EXIT STATUS:$scratch/codes.man"
agree note "the guide's table of notes:$scratch/notes.guide" \
  "the man page's DIAGNOSTICS:$scratch/notes.man"
# The notes come in the order the program writes them, in both.
if ! cmp -s "$scratch/notes.guide" "$scratch/notes.man"; then
  fail "the guide's table of notes and the man page's DIAGNOSTICS list the notes in other orders:"
  diff "$scratch/notes.guide" "$scratch/notes.man" >&2 || true
fi

[ "$failures" -eq 0 ] || exit 1
echo "tables agree: options $(tr '\n' ' ' <"$scratch/options.usage")in the usage text, README and man page;" \
  "exit codes $(tr '\n' ' ' <"$scratch/codes.readme")in README and man page;" \
  "$(wc -l <"$scratch/notes.guide") notes in the guide and the man page"
