#!/usr/bin/env bash
# Builds kstnlist and runs the whole test suite: the dev preset
# (RelWithDebInfo, warnings as errors) in build/dev.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

scripts/install_deps.sh
cmake --preset dev
cmake --build --preset dev -j"$jobs"
ctest --preset dev -j"$jobs"
