#!/usr/bin/env bash
# Builds kstnlist (the dev preset, in build/dev) and runs it on the bundled
# sample board, in build/dev/sample.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))  # a shared machine: eight at most
cmake --preset dev
cmake --build --preset dev -j"$jobs" --target run-sample
