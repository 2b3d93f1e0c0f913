#!/usr/bin/env bash
# Builds kstnlist and kstnview (the dev preset, in build/dev), runs kstnlist
# on the bundled sample board, in build/dev/sample, and shows the plain
# listing, then the colour listing through kstnview.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))  # a shared machine: eight at most
cmake --preset dev
cmake --build --preset dev -j"$jobs" --target run-sample
