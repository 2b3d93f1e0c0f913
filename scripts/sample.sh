#!/usr/bin/env bash
# Builds kstnlist and kstnview (the sample preset: Release, no tests, in
# build/sample), runs kstnlist on the bundled sample board, in
# build/sample/sample, and shows the plain listing, then the colour listing
# through kstnview. Installs only what the build needs, none of the tests'
# tools.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

scripts/install_deps.sh --sample
cmake --preset sample
cmake --build --preset sample -j"$jobs"
