# Shared by the comparison scripts (sourced, not run).
#
# read_arguments LEAST "$@": the scripts' common arguments,
#   WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM [EMULATOR...],
# into work, native, source_dir, program and the array emulator. With fewer
# than LEAST arguments the script's own header (its usage) is printed and it
# exits with 2.
read_arguments() {
  local least=$1
  shift
  if [ $# -lt "$least" ]; then
    sed -n '2,/^set /{/^#/p}' "$0" >&2
    exit 2
  fi
  work=$1
  native=$2
  source_dir=$3
  program=$4
  shift 4
  emulator=("$@")
}

# faketime_library and require_faketime, as every script finds them.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

# faked COMMAND...: the command at the comparisons' one date, under
# faketime's library (require_faketime stops the script when there is
# none). Only the clock is faked: file times stay real (Wine compares them
# to decide whether its prefix needs rebuilding, and the ANSI form carries
# the input's).
#
# Each run has a time limit (KSTN_RUN_LIMIT seconds, default 120): a program
# that never ends is killed, with what it started, and the run ends with
# status 124 (137 if it had to be killed hard) and says so. faketime's
# library keeps a semaphore and a shared memory segment in /dev/shm named
# with the pid of the first process it is loaded into (here `timeout`); they
# are removed once the run is over.
faked() {
  local limit=${KSTN_RUN_LIMIT:-120}
  TZ=UTC LD_PRELOAD="$faketime_library" FAKETIME="@1996-03-15 12:00:00" \
      FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
      timeout --kill-after=10 "$limit" "$@" <&0 &
  local pid=$! status=0
  wait "$pid" || status=$?
  rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "$1 ran past its limit of $limit s and was killed" >&2
  fi
  return "$status"
}

# compare_case NAME EXPECTED: compares the native and the cross run of one
# case, $work/native/NAME and $work/cross/NAME with their .status, .stdout
# and .stderr beside them. Sets native_status, cross_status and result:
# "same", or the first thing that differs (the native status not EXPECTED,
# the statuses, standard output, the files left).
compare_case() {
  local name=$1 expected=$2
  native_status=$(cat "$work/native/$name.status")
  cross_status=$(cat "$work/cross/$name.status")
  result=same
  if [ "$native_status" != "$expected" ]; then
    result="native status is not $expected"
  elif [ "$native_status" != "$cross_status" ]; then
    result="status differs"
  elif ! cmp -s "$work/native/$name.stdout" "$work/cross/$name.stdout"; then
    result="standard output differs"
  elif ! diff -r "$work/native/$name" "$work/cross/$name" >"$work/$name.diff" 2>&1; then
    result="files differ: $(head -c 300 "$work/$name.diff" | tr '\n' ' ')"
  fi
}

# report_difference NAME: the two standard outputs and the cross run's
# standard error, for a case that is not the same.
report_difference() {
  local name=$1
  echo "  native stdout: $(od -c "$work/native/$name.stdout" | head -3)"
  echo "  cross stdout:  $(od -c "$work/cross/$name.stdout" | head -3)"
  echo "  cross stderr:  $(head -c 500 "$work/cross/$name.stderr")"
}

# tally NAME: after compare_case, counts a case that is not the same in
# failures (which the caller set to 0), with what differs.
tally() {
  [ "$result" = same ] && return 0
  failures=$((failures + 1))
  report_difference "$1"
}

# end_comparison WHAT: the script's end: status 1, naming the folder of the
# runs, when a case differed; else "Every WHAT the same."
end_comparison() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) differ; the runs are in $work" >&2
    exit 1
  fi
  echo "Every $1 the same."
}
