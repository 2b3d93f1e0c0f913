#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing:
# those of every build, those of the tests (unless --sample), those of the
# groups named, and the packages named. Then it checks that the tools of
# each of those groups run (a compiler builds, Wine and qemu run a program
# of their kind, Chromium starts): a tool that does not is named, with the
# package to mend, and the script ends with status 1, before anything is
# built with it.
# Usage: scripts/install_deps.sh [--print] [--sample] [--fuzz] [--packages] [--bench]
#                                [--format] [--ci] [--windows] [--arm64] [--armhf]
#                                [--armv6] [extra packages...]
#   --sample    only what building the programs needs, none of the test
#               tools (scripts/sample.sh)
#   --fuzz      the fuzzers' compiler and its runtime (scripts/run_fuzzers.sh)
#   --packages  the tools that make and check the packages
#               (scripts/package_round_trip.sh)
#   --bench     Google Benchmark and what scripts/bench.sh measures with
#   --format    clang-format 14, which scripts/check_format.sh checks the layout with
#   --ci        every group above: all that continuous integration (.ci/run)
#               needs besides the cross builds' packages
#   --windows   the Windows cross build and Wine to test it (scripts/cross_test.sh)
#   --arm64     the arm64 cross build, qemu-user to test it and the arm64
#               libraries it links and packages with, through Debian multiarch
#               (the arm64 architecture is added to dpkg first)
#   --armhf     the same for 32-bit ARM (armhf): its cross build, qemu-user
#               and its libraries (the armhf architecture is added first)
#   --armv6     the static ARMv6 build's (Pi 1, Zero): the armel cross compiler,
#               whose own tree has every library it links, and qemu-user
#   --print     print the whole list, one package a line, and install nothing
set -euo pipefail

# Every build: the compiler, make, CMake, libansilove-dev, which draws
# kstnview's pictures, and libpng-dev, which joins its bands into one.
build_packages=(cmake make g++ libansilove-dev libpng-dev)
# The tests: time: the memory test measures the program with /usr/bin/time;
# groff-base, mandoc and man-db: the man page tests; libpng-dev: the tests
# that read kstnview's pictures back; chromium: the test that opens
# kstnview's web page in a real browser; less: kstnview's pager; dos2unix:
# the troubleshooting test follows the advice to run unix2dos; ansilove:
# the ansilove CLI, the outside judge that draws ANSI files as PNG, against
# which kstnview's reading of ANSI art is compared picture for picture;
# exfat-fuse and exfatprogs: the same-file tests mount an exFAT image, a
# file system that folds letter case and numbers each spelling of a name
# apart; fonts-dejavu-core: the web page's first font, in which the
# screenshot tests measure its blocks; python3: its sqlite3 module, the SQLite
# library itself, builds the ENiGMA½ user bases the tests list; python3-pil:
# Pillow, the outside reader of kstnview's animated picture (APNG), whose
# frames it decodes.
test_packages=(libgtest-dev faketime time groff-base mandoc man-db libpng-dev chromium less
               dos2unix ansilove exfat-fuse exfatprogs fonts-dejavu-core python3 python3-pil)
# The tests' tools from npm, each at the version its package.json pins (with
# a lock file for what it brings along), installed beside it with `npm ci`:
# html-validate, which judges kstnview's web page. Node.js and npm come from
# Debian when the machine has no npm (a Node.js of another source brings its
# own).
npm_tools=(tests/viewer/html_validate)
node_packages=(nodejs npm)
fuzz_packages=(clang libclang-rt-14-dev)
# systemd: systemd-analyze, which checks the nightly run's example units;
# cron: crontab, which the README's nightly steps for cron use.
package_tools=(lintian dpkg-dev file gzip man-db systemd cron)
# ansilove: the CLI the picture is measured against.
bench_packages=(libbenchmark-dev time python3 ansilove)
format_packages=(clang-format-14)
# groff-base: the zip's manual pages, rendered as text by the build.
windows_packages=(g++-mingw-w64-x86-64 wine wine64 googletest groff-base)
# wine64 recommends wine32, which exists for i386 and for the ARM
# architectures. Once arm64 or armhf is in dpkg (the groups below), apt
# satisfies that with wine32:armhf: /usr/lib/wine/wine becomes an ARM
# program and no Windows program starts on this machine. So the Windows
# group refuses Wine's packages of every foreign architecture but i386, by
# name, in the same apt-get call: on a machine that has them already, the
# call removes them, which mends it. (Turning recommends off would keep
# them out but would not mend such a machine.)
wine_packages=(wine32 wine64 libwine)
# The arm64 libraries: kstnview's --png (libansilove), the picture tests'
# reader (libpng), and the runtime that dpkg-shlibdeps takes the packages'
# Depends from.
arm64_packages=(g++-aarch64-linux-gnu qemu-user googletest lintian dpkg-dev
                libansilove-dev:arm64 libpng-dev:arm64
                libc6:arm64 libstdc++6:arm64 libgcc-s1:arm64)
# The same libraries for 32-bit ARM.
armhf_packages=(g++-arm-linux-gnueabihf qemu-user googletest lintian dpkg-dev
                libansilove-dev:armhf libpng-dev:armhf
                libc6:armhf libstdc++6:armhf libgcc-s1:armhf)
# The static ARMv6 build: Debian's armel compiler, with its static runtimes.
armv6_packages=(g++-arm-linux-gnueabi qemu-user)
print=false
# The architectures the packages asked for need in dpkg besides this one.
foreign_architectures=()
with_tests=true
packages=()
# The groups whose tools are checked once installed (check_GROUP below).
checks=(build)
for argument in "$@"; do
  case $argument in
    --print) print=true ;;
    --sample) with_tests=false ;;
    --fuzz) packages+=("${fuzz_packages[@]}"); checks+=(fuzz) ;;
    --packages) packages+=("${package_tools[@]}"); checks+=(packages) ;;
    --bench) packages+=("${bench_packages[@]}"); checks+=(bench) ;;
    --format) packages+=("${format_packages[@]}"); checks+=(format) ;;
    --ci) packages+=("${fuzz_packages[@]}" "${package_tools[@]}" "${bench_packages[@]}"
                     "${format_packages[@]}")
          checks+=(fuzz packages bench format) ;;
    --windows) packages+=("${windows_packages[@]}"); checks+=(windows) ;;
    --arm64) packages+=("${arm64_packages[@]}"); foreign_architectures+=(arm64)
             checks+=(arm64) ;;
    --armhf) packages+=("${armhf_packages[@]}"); foreign_architectures+=(armhf)
             checks+=(armhf) ;;
    --armv6) packages+=("${armv6_packages[@]}"); checks+=(armv6) ;;
    -*) echo "unknown option: $argument" >&2; exit 2 ;;
    *) packages+=("$argument") ;;
  esac
done
# Those of every build first, then the tests', then the groups' and the
# packages named.
if $with_tests; then
  command -v npm >/dev/null 2>&1 || test_packages+=("${node_packages[@]}")
  packages=("${build_packages[@]}" "${test_packages[@]}" "${packages[@]}")
  checks+=(tests)
else
  packages=("${build_packages[@]}" "${packages[@]}")
fi
# Each name once, in the order first given.
declare -A seen=()
unique=()
for package in "${packages[@]}"; do
  [ -n "${seen[$package]:-}" ] && continue
  seen[$package]=1
  unique+=("$package")
done
packages=("${unique[@]}")
if $print; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

. "$(dirname "$0")/common.sh"  # as_root

# A package of another architecture needs that architecture in dpkg.
for architecture in "${foreign_architectures[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
    as_root dpkg --add-architecture "$architecture"
  fi
done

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
# The packages the Windows group refuses (wine_packages above) of each
# foreign architecture but i386: those installed, which the apt-get call
# removes, and those apt knows of (after its update: wine64 has no armhf
# build, say), each named "NAME:ARCH-" in the call, which keeps it out.
refusing=false
[[ " ${checks[*]} " == *" windows "* ]] && refusing=true
refused_packages() {  # $1: installed or known
  local architecture package
  for architecture in $(dpkg --print-foreign-architectures); do
    [ "$architecture" = i386 ] && continue
    for package in "${wine_packages[@]}"; do
      if [ "$1" = installed ]; then
        installed "$package:$architecture" && echo "$package:$architecture"
      else
        apt-cache show --no-all-versions "$package:$architecture" >/dev/null 2>&1 &&
          echo "$package:$architecture-"
      fi
    done
  done
  return 0
}
removing=()
$refusing && mapfile -t removing < <(refused_packages installed)

if [ ${#missing[@]} -gt 0 ] || [ ${#removing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]:-nothing}${removing[*]:+, removing: ${removing[*]}}"
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Please install these packages: ${missing[*]}" >&2
    [ ${#removing[@]} -gt 0 ] && echo "and remove these: ${removing[*]}" >&2
    exit 1
  fi
  as_root apt-get update -qq
  refused=()
  $refusing && mapfile -t refused < <(refused_packages known)
  # Another apt (an unattended upgrade) may hold the lock for a while.
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" "${refused[@]}"
fi

# The npm tools, unless those installed are the versions pinned (npm ls
# fails on a package missing or of another version).
if $with_tests; then
  for tool in "${npm_tools[@]}"; do
    folder="$(dirname "$0")/../$tool"
    if ! (cd "$folder" && npm ls --all >/dev/null 2>&1); then
      echo "Installing the npm packages of $tool"
      (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  done
fi

. "$(dirname "$0")/tool_checks.sh"
failed=0
for group in "${checks[@]}"; do
  "check_$group" || failed=1
done
exit "$failed"
