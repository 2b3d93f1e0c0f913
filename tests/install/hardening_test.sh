#!/usr/bin/env bash
# Reads back from the built programs the protections they are built with:
# a position-independent executable (ELF type DYN), read-only relocations
# bound at start (a GNU_RELRO segment and BIND_NOW, or NOW in FLAGS_1),
# stack canaries (__stack_chk_fail, in programs with arrays on the stack)
# and, where asked for, the checked C library functions of _FORTIFY_SOURCE
# (__*_chk); and no .comment section.
# Usage: hardening_test.sh READELF PROGRAM[:fortify] ...
set -euo pipefail
readelf=$1
shift
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for item in "$@"; do
  program=${item%%:*}
  before=$failures
  name=$(basename "$program")
  header=$("$readelf" -hW "$program")
  grep -Eq '^ *Type: +DYN ' <<<"$header" || fail "$name is not a position-independent executable"
  # Each listing is read whole before it is searched: grep -q stops at its
  # first match, and under pipefail the reader it leaves would fail the check.
  segments=$("$readelf" -lW "$program")
  grep -q ' GNU_RELRO ' <<<"$segments" || fail "$name has no GNU_RELRO segment"
  dynamic=$("$readelf" -dW "$program")
  grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags:.* NOW' <<<"$dynamic" ||
    fail "$name is not bound at start (no BIND_NOW)"
  symbols=$("$readelf" -sW --dyn-syms "$program")
  grep -q ' __stack_chk_fail' <<<"$symbols" || fail "$name has no stack protection"
  if [ "$item" != "$program" ]; then
    grep -Eq ' __[a-z0-9_]+_chk(@|$| )' <<<"$symbols" ||
      fail "$name calls no checked (fortified) function"
  fi
  sections=$("$readelf" -SW "$program")
  if grep -q ' \.comment ' <<<"$sections"; then
    fail "$name keeps a .comment section"
  fi
  fortified=""
  [ "$item" != "$program" ] && fortified=", fortified"
  [ "$failures" -eq "$before" ] &&
    echo "$name: PIE, full RELRO, stack protection$fortified, no .comment"
done
[ "$failures" -eq 0 ]
