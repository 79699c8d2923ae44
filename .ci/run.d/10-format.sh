#!/usr/bin/env bash
# Every tracked C++ file as clang-format writes it, and every source and test
# file named in the build's explicit lists, so that none is left unbuilt.
# The committed .clang-format is held to by clang-format 14: another major
# version lays out some code otherwise, so the check runs that one
# (clang-format-14, or VELTA_CLANG_FORMAT) and stops on any other.
set -euo pipefail
cd "$(dirname "$0")/../.."

format_major=14
formatter=${VELTA_CLANG_FORMAT:-$(command -v clang-format-$format_major || command -v clang-format || true)}
if [ -z "$formatter" ]; then
  echo "FAIL: no clang-format; apt-get install clang-format-$format_major" >&2
  exit 1
fi
version=$("$formatter" --version | head -n 1)
major=$(sed -n 's/.*clang-format version \([0-9][0-9]*\)\..*/\1/p' <<<"$version")
if [ "$major" != "$format_major" ]; then
  echo "FAIL: $formatter is clang-format ${major:-of no known version} ($version);" \
    "the code is formatted with clang-format $format_major: apt-get install" \
    "clang-format-$format_major, or set VELTA_CLANG_FORMAT to one" >&2
  exit 1
fi
echo "-- $version"

git ls-files -z '*.cc' '*.h' | xargs -0 "$formatter" --dry-run -Werror

unlisted=0
for file in $(git ls-files 'src/*.cc' 'tests/*_test.cc' 'tests/support/*.cc'); do
  case $file in
    src/driver/main.cc) continue ;;  # the program itself, not the core
    src/*) list=CMakeLists.txt name=$file ;;
    tests/*) list=tests/CMakeLists.txt name=${file#tests/} ;;
  esac
  if ! grep -qE "^ +$name\)?\$" "$list"; then
    echo "$file is not in the source list of $list"
    unlisted=$((unlisted + 1))
  fi
done
[ "$unlisted" -eq 0 ]
echo "format and source lists: clean"
