#!/usr/bin/env bash
# The cross builds: Windows x86-64 (mingw-w64, tested under Wine) and Linux
# arm64 (tested under qemu-user). Each is configured, built and tested by its
# preset; the tests include the comparison of the cross-built kstnlist with
# the native one on the same boards, byte for byte.
#
# Usage: scripts/cross_test.sh [windows] [linux-arm64]   (default: both)
# Environment:
#   KSTN_NATIVE_BUILD_DIR  the native build to compare with (default: build/dev;
#                          configured and built here when needed)
#   JOBS                   parallel jobs (default: the number of processors)
#   KSTN_ARM64_DEB=1       also make the arm64 .deb (adds the arm64
#                          architecture to dpkg, so that dpkg-shlibdeps finds
#                          the target's libraries; needs the packaging rules)
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(windows linux-arm64)
jobs=${JOBS:-$(nproc)}
native=${KSTN_NATIVE_BUILD_DIR:-build/dev}
native=$(mkdir -p "$native" && cd "$native" && pwd)

packages=()
for preset in "${presets[@]}"; do
  case $preset in
    windows) packages+=(g++-mingw-w64-x86-64 wine wine64 googletest) ;;
    linux-arm64) packages+=(g++-aarch64-linux-gnu qemu-user googletest) ;;
    *) echo "unknown preset: $preset" >&2; exit 2 ;;
  esac
done
scripts/install_deps.sh "${packages[@]}"

seconds() { date +%s; }
started=$(seconds)

# The native programs the comparison runs against.
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$native" -j"$jobs" --target kstnlist kstnview make_sample_board make_comparison_boards

for preset in "${presets[@]}"; do
  step=$(seconds)
  echo "== $preset"
  cmake --preset "$preset" -DKSTN_NATIVE_BUILD_DIR="$native"
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
  echo "== $preset: $(( $(seconds) - step )) s"
done

if [ "${KSTN_ARM64_DEB:-0}" = 1 ]; then
  # dpkg-shlibdeps reads the Depends of the arm64 libraries from dpkg's own
  # database: they must be installed as arm64 packages (multiarch).
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
    apt-get update -qq
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libc6:arm64 libstdc++6:arm64 libgcc-s1:arm64
  if [ -f build/linux-arm64/CPackConfig.cmake ]; then
    (cd build/linux-arm64 && cpack -G DEB)
  else
    echo "No packaging rules in this tree yet: no arm64 .deb" >&2
  fi
fi

echo "Cross builds and their tests: $(( $(seconds) - started )) s"
