#!/usr/bin/env bash
# Every tracked C++ file as clang-format writes it, and every source and test
# file named in the build's explicit lists, so that none is left unbuilt.
set -euo pipefail
cd "$(dirname "$0")/../.."

git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run -Werror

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
