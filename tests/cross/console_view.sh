#!/usr/bin/env bash
# kstnview.exe on a console: Wine started on a pseudo-terminal gives the
# program one, so the terminal form goes through the console path (UTF-16
# characters, SGR sequences switched on) rather than as bytes. Wine redraws
# the screen in its own way, so the output is not compared byte for byte;
# it must hold the box-drawing rule as UTF-8 characters, colour sequences
# and the listing's text.
#
# Usage: console_view.sh WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM EMULATOR...
set -uo pipefail

. "$(dirname "$0")/common.sh"
read_arguments 5 "$@"
command -v script >/dev/null || { echo "script (util-linux) is not installed" >&2; exit 77; }

rm -rf "$work"
mkdir -p "$work"
"$native/make_sample_board" "$work/USERS.DAT" >/dev/null || exit 1
cp "$source_dir/sample/kstn.cfg" "$work/kstn.cfg"
(cd "$work" && "$native/kstnlist" </dev/null >/dev/null) || exit 1

printf -v command '%q ' "${emulator[@]}" "$program" USERLIST.COL
(cd "$work" && timeout 120 script -qec "$command" /dev/null </dev/null >screen.out 2>&1)
status=$?
failures=0
check() {
  if grep -aq -- "$1" "$work/screen.out"; then
    echo "shown: $2"
  else
    echo "missing: $2" >&2
    failures=$((failures + 1))
  fi
}
if [ "$status" -ne 0 ]; then
  echo "kstnview.exe ended with status $status" >&2
  failures=$((failures + 1))
fi
check '═══════' "the double rule as UTF-8 characters"
check $'\e\\[0;9[0-7];40m' "a bright colour as an SGR sequence"
check 'Harbor Master' "an account's handle"
if ! iconv -f UTF-8 -t UTF-8 "$work/screen.out" >/dev/null 2>&1; then
  echo "the screen holds bytes that are not UTF-8" >&2
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  echo "the screen is in $work/screen.out" >&2
  exit 1
fi
