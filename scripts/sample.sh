#!/usr/bin/env bash
# Builds kstnlist and kstnview (the dev preset, in build/dev), runs kstnlist
# on the bundled sample board, in build/dev/sample, and shows the plain
# listing, then the colour listing through kstnview.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

scripts/install_deps.sh
cmake --preset dev
cmake --build --preset dev -j"$jobs" --target run-sample
