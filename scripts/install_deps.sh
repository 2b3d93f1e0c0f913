#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Usage: scripts/install_deps.sh [extra packages...]
set -euo pipefail

# time: the memory test measures the program with /usr/bin/time; groff-base,
# mandoc and man-db: the man page tests; libansilove-dev and libpng-dev:
# kstnview's pictures and the tests that read them back; chromium: the test
# that opens kstnview's web page in a real browser; less: kstnview's pager.
packages=(cmake make g++ libgtest-dev faketime time groff-base mandoc man-db
          libansilove-dev libpng-dev chromium less "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Please install these packages: ${missing[*]}" >&2
  exit 1
fi
