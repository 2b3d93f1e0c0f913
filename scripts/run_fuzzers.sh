#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (the fuzz preset, in build/fuzz), and runs each
# for a bounded time: the fuzz preset's tests, whose parameters are those of
# fuzz/CMakeLists.txt.
# Usage: scripts/run_fuzzers.sh [SECONDS_PER_TARGET]   (default 60)
#
# Each target starts from its seeds in fuzz/corpus/<target> (only read; new
# inputs go to build/fuzz/fuzz/ctest-corpus/<target>). A crash, a broken
# check, a leak, a hang or undefined behaviour stops that target, leaves the
# input in build/fuzz/fuzz/findings/ and makes the script exit non-zero once
# every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

seconds="${1:-60}"
build=build/fuzz
findings=$build/fuzz/findings

scripts/install_deps.sh --fuzz
cmake --preset fuzz -DKSTN_FUZZ_TEST_SECONDS="$seconds"
# The whole fuzz build at once: several --target goals of one parallel make
# can build a library they share twice at the same time.
cmake --build --preset fuzz -j"$jobs"

# One target after the other, each with the machine to itself; their whole
# output goes to the log, and a summary line of each is shown.
mkdir -p "$findings"
log=$findings/fuzz.log
status=0
ctest --preset fuzz -V >"$log" 2>&1 || status=$?
grep -E '^[0-9]+: stat::number_of_executed_units|Test +#[0-9]+: ' "$log" || true
if [ "$status" -ne 0 ]; then
  tail -n 80 "$log"
  echo "Findings; the inputs are in $findings/ (the runs' output: $log)" >&2
  ls -l "$findings" >&2
  exit 1
fi
echo "No findings."
