#!/usr/bin/env bash
# The example logs and the reports committed beside them.
#
#   examples.sh check  VELTA SOURCE_DIR   each report equals a fresh run
#   examples.sh update VELTA SOURCE_DIR   rewrites the reports from fresh runs
#
# A fresh run must end with exit code 0 and write only the banner to standard
# error; the report is compared byte for byte (CR LF and 0xFF bytes included).
. "$(dirname "$0")/../lib.sh"
usage 3 "check|update VELTA SOURCE_DIR" "$@"
[ "$1" = check ] || [ "$1" = update ] || usage_error "check|update VELTA SOURCE_DIR"
mode=$1
velta=$2
examples=$(cd "$3" && pwd)/examples

# log name, then the options its report is made with. name:report names a
# report of another log: the time-ordered log read with -u gives the report of
# the sorted one.
table=(
  "activity"
  "singles -j"
  "summary -s"
  "timed:activity -u"
)

banner_line >"$scratch/banner"

listed=" "
for row in "${table[@]}"; do
  read -r name options <<<"$row"
  reported=${name#*:}
  name=${name%%:*}
  listed+="$name "
  log=$examples/$name.log
  report=$examples/$reported.report
  status=0
  # shellcheck disable=SC2086 # the options are separate words
  "$velta" $options <"$log" >"$scratch/out" 2>"$scratch/err" || status=$?
  if [ "$status" -ne 0 ]; then
    fail "velta $options <$name.log exited with $status"
    continue
  fi
  if ! cmp -s "$scratch/err" "$scratch/banner"; then
    fail "velta $options <$name.log wrote more than the banner to standard error:"
    od -c "$scratch/err" | head -n 10 >&2
  fi
  if [ "$mode" = update ] && [ "$reported" = "$name" ]; then
    cp "$scratch/out" "$report"
    echo "wrote examples/$name.report (velta${options:+ $options})"
  elif [ ! -e "$report" ]; then
    fail "examples/$reported.report is missing; run: $0 update VELTA SOURCE_DIR"
  elif ! cmp -s "$scratch/out" "$report"; then
    fail "examples/$reported.report differs from a fresh run of velta $options <$name.log:"
    diff <(od -c "$report") <(od -c "$scratch/out") | head -n 20 >&2 || true
  fi
done

# The logs teach the input format, so each line must be in it: name 1-12,
# blank, 18 carried bytes, hh:mm:ss.cc, three groups of four hex digits and an
# optional run count right-aligned in 59-63, with a CR LF line end.
line_format="^.{12} .{18}[0-9]{2}:[0-9]{2}:[0-9]{2}[.][0-9]{2}( [0-9A-F]{4}){3}( [ 0-9]{4}[0-9])?"$'\r''$'
for row in "${table[@]}"; do
  read -r name _ <<<"$row"
  name=${name%%:*}
  log=$examples/$name.log
  if LC_ALL=C grep -n -v -E "$line_format" "$log" >"$scratch/bad"; then
    fail "examples/$name.log has lines outside the column layout:"
    head -n 5 "$scratch/bad" >&2
  fi
  if [ "$(tail -c 2 "$log" | od -An -tx1 | tr -d ' \n')" != 0d0a ]; then
    fail "examples/$name.log does not end with CR LF"
  fi
done

# Every committed log and report belongs to a row above.
for file in "$examples"/*.log "$examples"/*.report; do
  name=$(basename "${file%.*}")
  case "$listed" in
    *" $name "*) ;;
    *) fail "examples/$(basename "$file") has no row in $0" ;;
  esac
done

if [ "$failures" -ne 0 ]; then
  echo "$failures example check(s) failed" >&2
  exit 1
fi
echo "examples: ${#table[@]} reports match fresh runs"
