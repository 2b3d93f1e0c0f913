#!/usr/bin/env bash
# Builds kstnlist and kstnview and runs the whole test suite: the dev preset
# (RelWithDebInfo, warnings as errors) in build/dev. Ends with the tests
# that did not run here, each with its reason (ctest itself names them only).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # run_preset

scripts/install_deps.sh
status=0
run_preset dev || status=$?

# GoogleTest writes a skip's reason after "FILE:LINE: Skipped" and names the
# test on the "[  SKIPPED ]" line that follows.
awk '
  / Skipped$/ { reason = ""; taking = 1; next }
  taking && /^\[  SKIPPED \] / {
    printf "not run: %s\n%s", $4, reason
    taking = 0
    next
  }
  taking { reason = reason "    " $0 "\n" }
' build/dev/Testing/Temporary/LastTest.log
exit "$status"
