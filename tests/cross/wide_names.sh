#!/usr/bin/env bash
# kstnview.exe and kstnlist.exe under Wine with names as Windows users
# write them: a whole path over MAX_PATH given as \\?\ and as a relative
# name from a deep folder, and a folder named with letters outside the ANSI
# code page (Jörg-掲示板), given on the command line. Each run must give
# what the native build gives on the same files, byte for byte.
#
# Usage: wide_names.sh WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM EMULATOR...
#   PROGRAM: kstnview.exe; kstnlist.exe is beside it.
set -uo pipefail

. "$(dirname "$0")/common.sh"
read_arguments 5 "$@"
require_faketime
lister="$(dirname "$program")/kstnlist.exe"

rm -rf "$work"
mkdir -p "$work"
# A folder whose Windows name (Z:\...) is about 200 characters: Wine starts
# a program in a folder below MAX_PATH only, so the names below it make
# whole paths of 270 characters and more.
top=$work/$(printf 'x%.0s' $(seq 1 $((190 - ${#work}))))
board=$top/board
deep=d123456789/d123456789/d123456789/d123456789/d123456789/d123456789
deeper=$deep/$(printf 'e123456789/%.0s' 1 2 3 4 5 6 7 8)
wide='Jörg-掲示板'
mkdir -p "$board/$deep" "$top/$deeper" "$top/$wide" "$work/native"
"$native/make_sample_board" "$board/$deep/U.DAT" >/dev/null || exit 1
printf 'Deep Board\r\n0\r\n%s\r\n%s\r\n%s\r\n' "$deep/U.DAT" "$deep/L.TXT" "$deep/L.COL" \
  >"$board/kstn.cfg"
(cd "$board" && faked "$native/kstnlist" </dev/null >/dev/null) || exit 1
cp "$board/$deep/L.COL" "$top/${deeper}L.COL"
cp "$board/$deep/L.COL" "$top/$wide/L.COL"
# The native listings, kept aside for the comparison.
mv "$board/$deep/L.TXT" "$board/$deep/L.COL" "$work/native/"
windows_name() { printf '\\\\?\\Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

failures=0
# same NAME EXPECTED_FILE ACTUAL_FILE: one comparison, told.
same() {
  if cmp -s "$2" "$3"; then
    echo "$1: same as the native build"
  else
    echo "$1: FAILED: differs from the native build" >&2
    head -c 300 "$3" >&2
    echo >&2
    failures=$((failures + 1))
  fi
}
# run NAME COMMAND...: in $top, standard output to $work/NAME.out; a
# status other than 0 fails the case, with what it wrote.
run() {
  local name=$1
  shift
  (cd "$top" && faked "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err")
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name: FAILED: status $status: $(tr -d '\r' <"$work/$name.err" | head -c 300)" >&2
    failures=$((failures + 1))
    return 1
  fi
}

# kstnlist.exe in the folder of the deep board: its paths, 79 bytes at
# most, make whole paths past MAX_PATH there.
(cd "$board" && faked "${emulator[@]}" "$lister" </dev/null >"$work/lister.out" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  echo "kstnlist, deep paths: FAILED: status $status: $(head -c 300 "$work/lister.out")" >&2
  failures=$((failures + 1))
else
  same "kstnlist, deep paths: the plain listing" "$work/native/L.TXT" "$board/$deep/L.TXT"
  same "kstnlist, deep paths: the colour listing" "$work/native/L.COL" "$board/$deep/L.COL"
fi

faked "$native/kstnview" --text "$top/$wide/L.COL" </dev/null >"$work/native.text" || exit 1
faked "$native/kstnview" --html "$top/$wide/L.COL" </dev/null >"$work/native.html" || exit 1
faked "$native/kstnview" --ansi "$top/$wide/L.COL" </dev/null >"$work/native.ans" || exit 1

run long-name "${emulator[@]}" "$program" --text "$(windows_name "$top/${deeper}L.COL")" &&
  same "kstnview, a \\\\?\\ name of $(( ${#top} + ${#deeper} + 9 )) characters" \
    "$work/native.text" "$work/long-name.out"
run long-relative "${emulator[@]}" "$program" --ansi -o "${deeper}L.ANS" "${deeper}L.COL" &&
  same "kstnview -o, a relative name past MAX_PATH" "$work/native.ans" "$top/${deeper}L.ANS"
run wide-name "${emulator[@]}" "$program" --text "$wide/L.COL" &&
  same "kstnview, a folder named $wide" "$work/native.text" "$work/wide-name.out"
run wide-output "${emulator[@]}" "$program" --html -o "$wide/Übersicht.html" "$wide/L.COL" &&
  same "kstnview -o, a page named $wide/Übersicht.html" "$work/native.html" \
    "$top/$wide/Übersicht.html"

exit $((failures > 0))
