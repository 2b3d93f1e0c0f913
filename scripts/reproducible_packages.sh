#!/usr/bin/env bash
# Builds the packages of the checked-out commit twice, each time from a
# clone of its own in a directory of its own, the second with another time
# zone, another umask and other file times, and checks that the .debs and
# the tarball come out byte for byte the same. A third build, from the
# source without its repository (as the source tarball is), must date every
# packaged file at noon UTC of KSTN_RELEASE_DATE.
# Usage: scripts/reproducible_packages.sh [JOBS]
# Uncommitted changes are not part of any of these builds.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs
jobs=${1:-$jobs}
commit=$(git rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/kstn-reproducible-XXXXXX")
trap 'rm -rf "$work"' EXIT

# package NAME: configures, builds and packages $work/NAME/source in
# $work/NAME/build.
package() {
  local build="$work/$1/build"
  cmake -S "$work/$1/source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKSTN_BUILD_TESTS=OFF \
    >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  (cd "$build" && cpack -G DEB >/dev/null && cpack -G TGZ >/dev/null)
}
clone() {
  git clone -q --no-checkout . "$work/$1/source"
  git -C "$work/$1/source" checkout -q "$commit"
}

echo "== two builds of $commit"
clone first
first_build package first
clone second
redate "$work/second/source"
second_build package second

failures=0
same_in_both "$work/first/build" "$work/second/build" \
  $(cd "$work/first/build" && ls -- *.deb *.tar.gz)
if [ "$(ls "$work"/first/build/*.deb | wc -l)" -ne 2 ]; then
  echo "FAIL: not two .debs" >&2
  failures=$((failures + 1))
fi

echo "== a build from the source without its repository"
mkdir -p "$work/unpacked/source"
git archive "$commit" | tar -x -C "$work/unpacked/source"
package unpacked
release_date=$(sed -n 's/^set(KSTN_RELEASE_DATE \([0-9-]*\))$/\1/p' \
  "$work/unpacked/source/CMakeLists.txt")
expected=$(date -u -d "$release_date 12:00:00" +%s)
for deb in "$work"/unpacked/build/*.deb; do
  times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -t --full-time -v |
    awk '{print $4 " " $5}' | sort -u)
  if [ "$times" != "$(date -u -d "@$expected" '+%Y-%m-%d %H:%M:%S')" ]; then
    echo "FAIL: $(basename "$deb") from the source tarball is not dated" \
         "$release_date 12:00 UTC: $times" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "The packages are reproducible."
