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
# A package counts as installed when dpkg has an instance of it installed
# for the architecture asked for: the one the name carries (libpng-dev:arm64),
# else this machine's own or "all" (lintian, wine). Once a second
# architecture is added, a bare name can have one instance per architecture,
# so dpkg is asked for one line per installed instance.
native_arch=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} wanted=
  [ "$name" != "$1" ] && wanted=${1#*:}
  local arch status
  while read -r arch status; do
    [ "$status" = "install ok installed" ] || continue
    if [ -n "$wanted" ]; then
      [ "$arch" = "$wanted" ] && return 0
    elif [ "$arch" = "$native_arch" ] || [ "$arch" = all ]; then
      return 0
    fi
  done < <(dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null)
  return 1
}
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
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
