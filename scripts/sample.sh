#!/usr/bin/env bash
# Builds kstnlist and runs it on the bundled sample board, in build/sample.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target run-sample
