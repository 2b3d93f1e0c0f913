#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (the fuzz preset, in build/fuzz), and runs each
# for a bounded time.
# Usage: scripts/run_fuzzers.sh [SECONDS_PER_TARGET]   (default 60)
#
# Each target starts from its seeds in fuzz/corpus/<target>, copied to
# build/fuzz/corpus-work/<target> (new inputs go there; the checkout is not
# written). A crash, a broken check, a leak, a hang or undefined behaviour
# stops that target, leaves the input in build/fuzz/findings/ and makes the
# script exit non-zero once every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

seconds="${1:-60}"
build=build/fuzz

scripts/install_deps.sh --fuzz
cmake --preset fuzz
# The whole fuzz build at once: several --target goals of one parallel make
# can build a library they share twice at the same time.
cmake --build --preset fuzz -j"$jobs"

mkdir -p "$build/findings"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for corpus in config listing_run number pipe_reader; do
  work="$build/corpus-work/$corpus"
  mkdir -p "$work"
  cp -n fuzz/corpus/"$corpus"/* "$work"/
  max_len=4096
  [ "$corpus" = listing_run ] && max_len=8192  # room for a few 1567-byte records
  log="$build/findings/$corpus.log"
  echo "== ${corpus}_fuzzer for ${seconds}s (log: $log)"
  if ! "$build/fuzz/${corpus}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$corpus-" "$work" >"$log" 2>&1; then
    failed+=("$corpus")
    tail -n 60 "$log"
  else
    grep -E '^stat::number_of_executed_units' "$log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Findings in: ${failed[*]}; the inputs are in $build/findings/" >&2
  ls -l "$build/findings" >&2
  exit 1
fi
echo "No findings."
