#!/usr/bin/env bash
# Runs a cross-built kstnlist (through its emulator: Wine, qemu) and the
# native build side by side on the same boards at the same faked date, and
# compares their exit status, standard output and every file they leave
# (both listings, and the inputs, which must stay as they were) byte for
# byte.
#
# Usage: compare_runs.sh WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM [EMULATOR...]
#   NATIVE_BUILD_DIR: a native build of this tree with its tests (it has
#   kstnlist, make_sample_board and tests/make_comparison_boards).
# A case named stop-N-... must end with status N on the native build, any
# other with 0: two runs that fail alike for a wrong reason do not pass.
set -uo pipefail

. "$(dirname "$0")/common.sh"
read_arguments 4 "$@"
require_faketime

rm -rf "$work"
mkdir -p "$work/boards" "$work/native" "$work/cross"
"$native/tests/make_comparison_boards" "$work/boards" || exit 1
for mode in 0 1; do
  board="$work/boards/sample-mode-$mode"
  mkdir -p "$board"
  "$native/make_sample_board" "$board/USERS.DAT" >/dev/null || exit 1
  sed "2s/^0/$mode/" "$source_dir/sample/kstn.cfg" >"$board/kstn.cfg"
done

# One run in the board's copy: status and standard output beside it.
run() {
  local where=$1
  shift
  local input=/dev/null
  [ -f "$where/STDIN.DAT" ] && input=STDIN.DAT
  (
    cd "$where" || exit 1
    faked "$@" <"$input" >"../$(basename "$where").stdout" 2>"../$(basename "$where").stderr"
    echo $? >"../$(basename "$where").status"
  )
}

failures=0
printf '%-38s %6s %6s  %s\n' case native cross result
for board in "$work"/boards/*/; do
  name=$(basename "$board")
  cp -a "$board" "$work/native/$name"
  cp -a "$board" "$work/cross/$name"
  run "$work/native/$name" "$native/kstnlist"
  run "$work/cross/$name" "${emulator[@]}" "$program"
  expected=0
  [[ $name =~ ^stop-([0-9]+)- ]] && expected=${BASH_REMATCH[1]}
  compare_case "$name" "$expected"
  printf '%-38s %6s %6s  %s\n' "$name" "$native_status" "$cross_status" "$result"
  tally "$name"
done
end_comparison case
