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

# ENiGMA½ user bases, written by SQLite itself (Python's sqlite3, on this
# machine), read with --format enigma (the board's ARGS): checkpointed, in
# the WAL alone, with a torn WAL tail, and damaged.
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
rows=$work/enigma.rows
{
  echo "user 1 $(hex SYSOP)"
  echo "prop 1 location $(hex 'Anytown, CA')"
  echo "prop 1 sex $(hex M)"
  echo "prop 1 birthdate $(hex 1970-05-17T00:00:00.000-07:00)"
  echo "prop 1 last_login_timestamp $(hex 2024-12-31T23:59:59.999Z)"
  echo "prop 1 login_count $(hex 70000.0)"
  echo "prop 1 ul_total_bytes $(hex 18446744073709551615)"
  echo "user 3 $(hex 'J')82$(hex 'r')937f"
  echo "prop 3 sex $(hex F)"
  echo "prop 3 location $(hex "$(printf 'L%.0s' {1..700})")"
  echo "prop 3 post_count $(hex 65543)"
} >"$rows"
enigma_board() {  # NAME, then the builder's options
  local board=$work/boards/$1
  shift
  mkdir -p "$board"
  python3 "$source_dir/tests/support/enigma_base.py" "$rows" "$board/USERS.DAT" "$@" || exit 1
  cp "$source_dir/sample/kstn.cfg" "$board/kstn.cfg"
  echo "--format enigma" >"$board/ARGS"
}
enigma_board enigma-checkpointed --page-size 512
enigma_board enigma-in-the-wal --page-size 1024 --wal-only
enigma_board enigma-torn-wal-tail --torn-tail
enigma_board stop-100-enigma-damaged --page-size 512
printf 'Q' | dd of="$work/boards/stop-100-enigma-damaged/USERS.DAT" bs=1 seek=0 conv=notrunc \
  2>/dev/null

# One run in the board's copy: status and standard output beside it; the
# words of the board's ARGS, if it has one, are the program's arguments.
run() {
  local where=$1
  shift
  local input=/dev/null
  [ -f "$where/STDIN.DAT" ] && input=STDIN.DAT
  local arguments=()
  [ -f "$where/ARGS" ] && read -ra arguments <"$where/ARGS"
  (
    cd "$where" || exit 1
    faked "$@" "${arguments[@]}" <"$input" >"../$(basename "$where").stdout" \
      2>"../$(basename "$where").stderr"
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
