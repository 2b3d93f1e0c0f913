#!/usr/bin/env bash
# Holds the built programs to the programs' build of the libraries: none of
# them may carry a function only the tests call (the plan of
# fault_injection.h, the stop handler, the terminal turned off, the
# statistics' shortcut, the portable 128-bit arithmetic where the native one
# is the program's). Each library given after -- is a hooked one, which must
# show at least one of those names, so that a name changed in the code
# cannot leave this check looking for nothing.
# Usage: no_test_hooks.sh NM PROGRAM... -- HOOKED_LIBRARY...
set -euo pipefail
nm=$1
shift
programs=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  programs+=("$1")
  shift
done
[ "$#" -gt 0 ] && shift
# Demangled names, each read whole before it is searched (see
# hardening_test.sh: grep -q under pipefail).
# (The programs' plannedFailure is the inline "no failure" of an unhooked
# build, which a Debug build keeps as a function of its own: not a hook.)
hooks='kstn::platform::(planFaults|clearFaults|callsCounted)\('
hooks+='|kstn::failure::setStopHandler\(|kstn::platform::Terminal::turnOff\('
hooks+='|kstn::stats::AgeSum::fromExactSum\('
portable='Arithmetic<kstn::numbers::PortableUint128>::'
native='Arithmetic<unsigned __int128>::'
failures=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  symbols=$("$nm" -C "$program")
  found=$(grep -E "$hooks" <<<"$symbols" || true)
  if grep -qF "$native" <<<"$symbols"; then
    found+=$'\n'$(grep -F "$portable" <<<"$symbols" || true)
  fi
  if [ -n "${found//[[:space:]]/}" ]; then
    echo "FAIL: $name carries functions only the tests call:" >&2
    echo "$found" >&2
    failures=$((failures + 1))
  else
    echo "$name: no test hook"
  fi
done
for library in "$@"; do
  symbols=$("$nm" -C "$library" 2>/dev/null)
  if ! grep -Eq "$hooks" <<<"$symbols"; then
    echo "FAIL: the hooked $(basename "$library") shows no hook: this check looks for old names" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
