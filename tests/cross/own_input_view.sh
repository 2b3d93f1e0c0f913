#!/usr/bin/env bash
# kstnview.exe under Wine never writes over its own input: -o naming the
# input in any spelling Windows takes for it (another case, a trailing dot
# or blank, either separator, .., \\?\ and the whole path), the input on
# standard input named by -o, and a standard output opened on the input are
# refused with one line and status 1, the input byte for byte as before and
# nothing made beside it. Another file is written as usual.
#
# Usage: own_input_view.sh WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM EMULATOR...
set -uo pipefail

. "$(dirname "$0")/common.sh"
read_arguments 5 "$@"
require_faketime

rm -rf "$work"
mkdir -p "$work"
listing=$'  \r\n        |14The Title\r\n'

failures=0
index=0
# check STATUS MESSAGE_NAME REDIRECTIONS ARGUMENTS...: one run in a fresh
# folder holding L.COL and the folder sub. MESSAGE_NAME is the name the
# refusal gives, empty for a run that must succeed.
check() {
  local status=$1 named=$2 redirections=$3
  shift 3
  index=$((index + 1))
  local dir="$work/case-$index"
  mkdir -p "$dir/sub"
  printf '%s' "$listing" >"$dir/L.COL"
  local problems=""
  (
    cd "$dir" || exit 1
    eval "faked \"\${emulator[@]}\" \"\$program\" \"\$@\" </dev/null >../case-$index.stdout \
            2>../case-$index.stderr $redirections"
    echo $? >"../case-$index.status"
  )
  local got
  got=$(cat "$work/case-$index.status")
  [ "$got" = "$status" ] || problems+=" status $got, not $status;"
  if [ -n "$named" ]; then
    local expected="kstnview: $named: is the input file; writing there would destroy it"
    # A Windows program's line ends may come as CR LF through Wine's console.
    [ "$(tr -d '\r' <"$work/case-$index.stderr")" = "$expected" ] ||
      problems+=" message: $(head -c 200 "$work/case-$index.stderr");"
    [ "$(ls "$dir")" = $'L.COL\nsub' ] || problems+=" files made: $(ls "$dir" | tr '\n' ' ');"
  fi
  cmp -s "$dir/L.COL" <(printf '%s' "$listing") || problems+=" L.COL was changed;"
  if [ -n "$problems" ]; then
    printf 'case %2d (%s %s): FAILED:%s\n' "$index" "$*" "$redirections" "$problems"
    failures=$((failures + 1))
  else
    printf 'case %2d (%s %s): ok\n' "$index" "$*" "$redirections"
  fi
}

# The whole Windows name of the folder each case runs in, for \\?\ and
# Z:/... spellings: case folders are numbered in order.
windows_dir() {
  "${emulator[@]}" winepath -w "$work/case-$((index + 1))" 2>/dev/null | tr -d '\r'
}

for form in --text --html; do
  for spelling in L.COL l.col 'L.COL.' 'L.COL ' '.\L.COL' './l.col' 'sub\..\L.COL' \
      'sub/../L.COL'; do
    check 1 "$spelling" '' "$form" -o "$spelling" L.COL
  done
  whole=$(windows_dir)
  check 1 "\\\\?\\$whole\\L.COL" '' "$form" -o "\\\\?\\$whole\\L.COL" L.COL
  whole=$(windows_dir)
  check 1 "${whole//\\//}/L.COL" '' "$form" -o "${whole//\\//}/L.COL" L.COL
  check 1 L.COL '<L.COL' "$form" -o L.COL
  check 1 l.col '<L.COL' "$form" -o l.col -
  check 1 'standard output' '1<>L.COL' "$form" L.COL
  check 1 'standard output' '<L.COL 1<>L.COL' "$form"
done
# Not the input: written.
check 0 '' '' --text -o OUT.TXT L.COL
check 0 '' '<L.COL' --text -o OUT.TXT
check 0 '' '' --text -o NUL L.COL

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed; the runs are in $work" >&2
  exit 1
fi
echo "Every case as expected."
