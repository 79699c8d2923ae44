#!/usr/bin/env bash
# Every link between the documents leads somewhere: each relative link of
# README.md, docs/*.md and bench/README.md (outside code) must name a file or
# directory of the source tree, and its #anchor, when it has one, a heading of
# the Markdown file it names (or of its own file, for a bare #anchor), as the
# anchors GitHub makes of headings: lower case, every character but letters,
# digits, blanks, hyphens and underscores dropped, blanks made hyphens, and
# -1, -2, ... after a repeated one. Links to other sites are not followed.
# The guide's Contents must list each of its ## and ### headings.
#
#   links.sh SOURCE_DIR
. "$(dirname "$0")/../lib.sh"
usage 1 "SOURCE_DIR" "$@"
source=$(cd "$1" && pwd)
cd "$source"

docs=(README.md docs/*.md bench/README.md)

# links FILE: "LINE TARGET" for each inline link or image outside fenced
# blocks and code spans.
links() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^)]*\)/)) {
        print FNR, substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$1"
}

# anchors FILE: the anchor of each heading outside fenced blocks.
anchors() {
  LC_ALL=C awk '
    /^```/ { fenced = !fenced; next }
    fenced || !/^#+ / { next }
    {
      text = $0
      sub(/^#+ +/, "", text)
      text = tolower(text)
      gsub(/[^a-z0-9 _-]/, "", text)
      gsub(/ /, "-", text)
      anchor = text
      if (text in seen) anchor = text "-" seen[text]
      seen[text]++
      print anchor
    }' "$1"
}

checked=0
for doc in "${docs[@]}"; do
  [ -f "$doc" ] || { fail "$doc is missing"; continue; }
  dir=$(dirname "$doc")
  while read -r line target; do
    case $target in
      http://* | https://* | mailto:*) continue ;;
      "") fail "$doc:$line: a link with no target"; continue ;;
    esac
    checked=$((checked + 1))
    path=${target%%#*}
    anchor=
    [ "$path" = "$target" ] || anchor=${target#*#}
    if [ -z "$path" ]; then
      file=$doc
    else
      file=$dir/$path
      if [ ! -e "$file" ]; then
        fail "$doc:$line: $target: no $path beside $doc"
        continue
      fi
    fi
    [ -n "$anchor" ] || continue
    case $file in
      *.md) ;;
      *) fail "$doc:$line: $target: an anchor into a file that is not Markdown"; continue ;;
    esac
    anchors "$file" | grep -qxF -- "$anchor" ||
      fail "$doc:$line: $target: no heading of $(realpath --relative-to=. "$file") makes #$anchor"
  done < <(links "$doc")
done

# The guide's table of contents lists each of its ## and ### headings.
guide=docs/guide.md
contents=$(awk '/^## Contents$/ { inside = 1; next } inside && /^#/ { exit } inside' "$guide")
while IFS= read -r heading; do
  anchor=$(printf '%s\n' "$heading" | anchors /dev/stdin)
  grep -qF -- "(#$anchor)" <<<"$contents" || fail "$guide: its Contents do not list \"$heading\""
done < <(awk '/^```/ { fenced = !fenced } !fenced && /^###? / && $0 != "## Contents"' "$guide")

[ "$checked" -gt 0 ] || fail "no relative link found in ${docs[*]}"
[ "$failures" -eq 0 ] || exit 1
echo "links: $checked relative links of ${docs[*]} lead to their files and headings"
