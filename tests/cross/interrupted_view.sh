#!/usr/bin/env bash
# kstnview.exe ended by Ctrl-C while it writes -o OUT: nothing may be left
# beside OUT, and OUT stays as it was (or, when the signal comes too late,
# is the whole new output). Wine hands a SIGINT to the program's console
# handlers as Ctrl-C. The output of a large listing takes a while to write;
# the signal is sent as soon as the temporary appears, a few times over, and
# at least one of the tries must have caught the program writing.
#
# Usage: interrupted_view.sh WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM EMULATOR...
set -uo pipefail

. "$(dirname "$0")/common.sh"
read_arguments 5 "$@"

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
# About 45 MB of listing: some 70 MB of HTML to write.
yes '|14Handle Name          |15Some City, Somewhere        |07Male  33' |
  head -n 650000 | sed 's/$/\r/' >big.col

# The whole output, once, for the late case.
"${emulator[@]}" "$program" --html -o whole.html big.col || {
  echo "kstnview.exe could not write the page at all" >&2
  exit 1
}
mkdir run

failures=0
caught=0
for try in 1 2 3 4 5; do
  rm -rf run && mkdir run && cp big.col run/ && echo "the old page" >run/interrupted.html
  (cd run && exec "${emulator[@]}" "$program" --html -o interrupted.html big.col 2>/dev/null) &
  job=$!
  # The Windows process itself, by its own command line (Wine's process for
  # it shows the program's path and arguments), found while it reads.
  pid=
  while [ -z "$pid" ] && kill -0 "$job" 2>/dev/null; do
    for cmdline in /proc/[0-9]*/cmdline; do
      mapfile -d '' -t words <"$cmdline" 2>/dev/null || continue
      if [ "${words[0]:-}" = "$program" ] && [ "${words[3]:-}" = interrupted.html ]; then
        pid=${cmdline#/proc/}
        pid=${pid%/cmdline}
        break
      fi
    done
  done
  # Wait for the temporary: any third name beside the two.
  for _ in $(seq 1 5000); do
    [ "$(ls -A run | wc -l)" -gt 2 ] && break
    kill -0 "$job" 2>/dev/null || break
    sleep 0.002
  done
  [ -n "$pid" ] && kill -INT "$pid"
  waited=0
  while kill -0 "$job" 2>/dev/null && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$job" 2>/dev/null && { echo "try $try: kstnview.exe did not end" >&2; exit 1; }
  wait "$job"
  left=$(ls -A run | grep -vx -e big.col -e interrupted.html)
  if [ -n "$left" ]; then
    echo "try $try: left behind: $left" >&2
    failures=$((failures + 1))
  fi
  if [ "$(cat run/interrupted.html)" = "the old page" ]; then
    caught=$((caught + 1))
    echo "try $try: interrupted while writing; the old page is kept"
  elif cmp -s run/interrupted.html whole.html; then
    echo "try $try: the signal came after the page was in place"
  else
    echo "try $try: the page is neither the old one nor the whole new one" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
if [ "$caught" -eq 0 ]; then
  echo "no try caught kstnview.exe writing: nothing was shown" >&2
  exit 1
fi
echo "Nothing left behind."
