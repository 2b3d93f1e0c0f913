#!/usr/bin/env bash
# Builds kstnlist and runs the whole test suite: the dev preset
# (RelWithDebInfo, warnings as errors) in build/dev.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))  # a shared machine: eight at most
cmake --preset dev
cmake --build --preset dev -j"$jobs"
ctest --preset dev -j"$jobs"
