#!/usr/bin/env bash
# Makes a release: every artifact into dist/, with SHA256SUMS beside them.
#   kstnlist_X.Y.Z_ARCH.deb, kstnview_X.Y.Z_ARCH.deb   ARCH amd64, arm64, armhf
#   kstnlist-X.Y.Z-linux-ARCH.tar.gz                    ARCH x86_64, arm64, armhf, armv6
#                                                       (static)
#   kstnlist-X.Y.Z-win64.zip
#   kstnlist-X.Y.Z.tar.gz                               the source
#
# Usage: scripts/release.sh [PART...]
#        scripts/release.sh --check [PART...]
#   PART: debs-amd64 debs-arm64 debs-armhf static-x86_64 static-arm64
#         static-armhf static-armv6 windows source (default: all of them)
#   --check  makes the parts twice, in two fresh clones of this commit with
#            another time zone, umask and file times, and compares every
#            artifact byte for byte; dist/ is not touched.
# Each preset is built without its tests in a directory of the release's
# own, build/dist-PRESET, so that the developers' build/PRESET keep their
# tests; the cross builds and the static ones use build/dist-release as
# their host build, for the sample board's user file.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(debs-amd64 debs-arm64 debs-armhf static-x86_64 static-arm64
                                 static-armhf static-armv6 windows source)

groups=(--packages)
for part in "${parts[@]}"; do
  case $part in
    debs-arm64 | static-arm64) groups+=(--arm64) ;;
    debs-armhf | static-armhf) groups+=(--armhf) ;;
    static-armv6) groups+=(--armv6) ;;
    windows) groups+=(--windows) ;;
    debs-amd64 | static-x86_64 | source) ;;
    *) echo "unknown part: $part" >&2; exit 2 ;;
  esac
done

if $check; then
  scripts/install_deps.sh "${groups[@]}"
  commit=$(git rev-parse HEAD)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # The second build differs in everything that must not matter.
  for side in first second; do
    git clone -q --no-hardlinks . "$work/$side"
    git -C "$work/$side" checkout -q "$commit"
  done
  redate "$work/second"
  (cd "$work/first" && first_build bash scripts/release.sh "${parts[@]}") \
    >"$work/first.log" 2>&1 || { tail -40 "$work/first.log" >&2; exit 1; }
  (cd "$work/second" && second_build bash scripts/release.sh "${parts[@]}") \
    >"$work/second.log" 2>&1 || { tail -40 "$work/second.log" >&2; exit 1; }
  failures=0
  same_in_both "$work/first/dist" "$work/second/dist" $(ls "$work/first/dist")
  if [ "$failures" -ne 0 ]; then
    echo "$failures artifact(s) are not reproducible" >&2
    exit 1
  fi
  echo "Every artifact is byte for byte the same in both builds."
  exit 0
fi

scripts/install_deps.sh "${groups[@]}"
# dist/ holds what this run makes, nothing of an earlier one.
rm -rf dist
mkdir dist
# build_preset PRESET: configures and builds a preset, without its tests
# (the packages do not hold them), in build/dist-PRESET.
build_preset() {
  cmake --preset "$1" -B "build/dist-$1" -DKSTN_BUILD_TESTS=OFF \
    -DKSTN_NATIVE_BUILD_DIR="$host" >/dev/null
  cmake --build "build/dist-$1" -j"$jobs"
}
# The host build: the amd64 .debs' own, and the sample board's maker for
# the others.
host=$PWD/build/dist-release
build_preset release
version=$(build_version "$host")

for part in "${parts[@]}"; do
  echo "== $part"
  case $part in
    debs-amd64)
      rm -f "$host"/*.deb
      (cd "$host" && cpack -G DEB >/dev/null)
      cp "$host/kstnlist_${version}_amd64.deb" "$host/kstnview_${version}_amd64.deb" dist/
      ;;
    debs-arm64 | debs-armhf)
      preset=linux-${part#debs-}
      build_preset "$preset"
      rm -f "build/dist-$preset"/*.deb
      (cd "build/dist-$preset" && cpack -G DEB >/dev/null)
      cp "build/dist-$preset"/*.deb dist/
      ;;
    static-x86_64 | static-arm64 | static-armhf | static-armv6)
      preset=static
      [ "$part" = static-x86_64 ] || preset=static-${part#static-}
      build_preset "$preset"
      rm -f "build/dist-$preset"/kstnlist-*-linux-*.tar.gz
      (cd "build/dist-$preset" && cpack >/dev/null)
      cp "build/dist-$preset"/kstnlist-*-linux-*.tar.gz dist/
      ;;
    windows)
      build_preset windows
      rm -f build/dist-windows/kstnlist-*-win64.zip
      (cd build/dist-windows && cpack -G ZIP >/dev/null)
      cp build/dist-windows/kstnlist-*-win64.zip dist/
      ;;
    source)
      # The committed tree, dated by its commit, with no name or time in
      # the compression.
      git archive --format=tar --prefix="kstnlist-$version/" HEAD | gzip -9n \
        >"dist/kstnlist-$version.tar.gz"
      ;;
  esac
done

(cd dist && rm -f SHA256SUMS && sha256sum -- * >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
echo "dist/:"
sed 's/^/  /' dist/SHA256SUMS
