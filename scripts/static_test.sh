#!/usr/bin/env bash
# The portable executables: kstnlist and kstnview linked statically for
# x86-64, arm64, armhf and ARMv6 (the static, static-arm64, static-armhf
# and static-armv6 presets), each checked and packed as
# kstnlist-X.Y.Z-linux-ARCH.tar.gz:
#   - readelf shows no interpreter and no shared library; x86-64 and arm64
#     are position-independent with full RELRO (armhf and armv6, whose C
#     libraries have no static PIE, have full RELRO only); the armv6
#     programs, their C and C++ runtimes included, ask for no processor
#     later than ARMv6 and for no NEON;
#   - each runs a board where there is nothing else: x86-64 in a root that
#     holds only the programs, kstn.cfg and the user file (a user namespace
#     and chroot: no /lib, no /etc, no /proc), the ARM ones under qemu with
#     an empty folder for its libraries, armv6 as the Pi 1's processor (the
#     ARM1176); the listings and kstnview's text, ANSI and web forms of the
#     colour listing are byte for byte those of the native build;
#   - the armhf programs stop on that processor with an illegal
#     instruction, as the README tells the Pi 1 and Zero's sysops;
#   - the tarball holds one folder with exactly the files it should, whose
#     text speaks of that folder: its man pages and nightly examples name
#     no path of the packages, its units call the programs in
#     /opt/kstnlist and pass systemd-analyze verify moved to where it was
#     unpacked, as their comment says, and all of it fits 80 columns; the
#     x86-64 tarball's sample lines, the README's and its man page's, run
#     as they stand in the folder it unpacked and list the sample board.
#
# Usage: scripts/static_test.sh [static] [static-arm64] [static-armhf] [static-armv6]
#        (default: all four)
# Environment:
#   KSTN_NATIVE_BUILD_DIR  the native build to compare with (default: build/dev)
set -euo pipefail
export TZ=UTC  # the dates of the native and the static runs alike, with or without /etc
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(static static-arm64 static-armhf static-armv6)
native=${KSTN_NATIVE_BUILD_DIR:-build/dev}
native=$(mkdir -p "$native" && cd "$native" && pwd)

groups=()
for preset in "${presets[@]}"; do
  case $preset in
    static) ;;
    static-arm64) groups+=(--arm64) ;;
    static-armhf) groups+=(--armhf) ;;
    static-armv6) groups+=(--armv6) ;;
    *) echo "unknown preset: $preset" >&2; exit 2 ;;
  esac
done
# systemd: systemd-analyze for the tarball's units; man-db and groff-base
# render its manual pages for the 80-column check.
scripts/install_deps.sh "${groups[@]}" libc6-dev util-linux binutils systemd man-db groff-base

[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$native" -j"$jobs" --target kstnlist kstnview make_sample_board

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "  FAILED: $*" >&2
  failures=$((failures + 1))
}

# The board every run lists, and the native build's outputs for it.
"$native/make_sample_board" "$work/USERS.DAT" >/dev/null
cp sample/kstn.cfg "$work/kstn.cfg"
# run_board DIR PROGRAM_PREFIX...: kstnlist, then kstnview's forms, in DIR
# (which holds kstn.cfg and USERS.DAT), the programs named by the command
# words given, each followed by the program's name.
outputs=(USERLIST.TXT USERLIST.COL USERLIST.txt USERLIST.ANS USERLIST.html)
run_board() {
  local dir=$1 lister=$2 viewer=$3
  shift 3
  (
    cd "$dir" &&
      "$@" "$lister" </dev/null >/dev/null &&
      "$@" "$viewer" --text -o USERLIST.txt USERLIST.COL &&
      "$@" "$viewer" --ansi -o USERLIST.ANS USERLIST.COL &&
      "$@" "$viewer" --html -o USERLIST.html USERLIST.COL
  )
}
mkdir "$work/native"
cp "$work/USERS.DAT" "$work/kstn.cfg" "$work/native/"
run_board "$work/native" "$native/kstnlist" "$native/kstnview"

# check_tarball_text TARBALL TOP ARCH: the tarball's own text, unpacked
# into a folder of its own (see the top).
check_tarball_text() {
  local tarball=$1 top=$2 arch=$3
  local unpacked="$work/unpacked-$arch"
  mkdir "$unpacked"
  tar -xzf "$tarball" -C "$unpacked"
  local folder="$unpacked/$top"
  local texts=("$folder/kstnlist.1" "$folder/kstnview.1" "$folder"/examples/kstnlist-nightly.*)
  local named
  named=$(grep -n '/usr/bin\|/usr/share/doc\|@[A-Z_]*@' "${texts[@]}") &&
    fail "the $arch tarball's text names the packages' paths:"$'\n'"$named"
  local service="$folder/examples/kstnlist-nightly.service"
  local calls
  calls=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$service" | sort -u | tr '\n' ' ')
  [ "$calls" = "/opt/kstnlist/kstnlist /opt/kstnlist/kstnview " ] ||
    fail "the $arch tarball's service calls $calls, not /opt/kstnlist's programs"
  tests/install/eighty_columns.sh --man "$folder/kstnlist.1" --man "$folder/kstnview.1" \
    "$folder/README.md" "$folder"/examples/kstnlist-nightly.* >/dev/null ||
    fail "the $arch tarball's text is wider than 80 columns"
  # The units moved to where the tarball was unpacked, as their comment
  # says; the man pages are in the folder, not on the system.
  local units="$work/units-$arch"
  mkdir "$units"
  sed "s|/opt/kstnlist|$folder|g" "$service" >"$units/kstnlist-nightly.service"
  cp "$folder/examples/kstnlist-nightly.timer" "$units/"
  systemd-analyze verify --man=no "$units/kstnlist-nightly.service" \
    "$units/kstnlist-nightly.timer" || fail "systemd-analyze verify: the $arch tarball's units"
  [ "$arch" = x86_64 ] || return 0
  # The sample lines, each set in a folder where only the tarball was
  # unpacked: the README's, and the first example of its kstnlist(1).
  local lines name
  for name in readme man; do
    case $name in
      readme) lines=$(readme_lines 'tarball sample lines') ;;
      # As man shows them: the first indented block of EXAMPLES.
      man) lines=$(LC_ALL=C MANWIDTH=200 man -l "$folder/kstnlist.1" 2>/dev/null | col -bx |
                     awk '/^EXAMPLES/ { on = 1; next } on && /^              / { inside = 1 }
                          inside && !/^              / { exit }
                          inside { print substr($0, 15) }') ;;
    esac
    local fresh="$work/fresh-$name"
    mkdir "$fresh"
    tar -xzf "$tarball" -C "$fresh"
    if (cd "$fresh/$top" && bash -e -c "$lines") </dev/null >"$fresh.out" 2>&1 &&
       grep -aq "29 Validated Users" "$fresh/$top/sample/USERLIST.TXT" &&
       grep -q "The Complete User Listing For Starlight Harbor BBS" "$fresh.out"; then
      echo "the tarball's sample lines ($name), run where it was unpacked: both listings"
    else
      fail "the tarball's sample lines ($name) did not list the sample board:"$'\n'"$lines"
      cat "$fresh.out" >&2
    fi
  done
}

version=""
for preset in "${presets[@]}"; do
  echo "== $preset"
  cmake --preset "$preset" -DKSTN_NATIVE_BUILD_DIR="$native"
  cmake --build --preset "$preset" -j"$jobs"
  build=build/$preset
  version=$(build_version "$build")
  pie=true
  case $preset in
    static) arch=x86_64 ;;
    static-arm64) arch=arm64 ;;
    static-armhf) arch=armhf pie=false ;;
    static-armv6) arch=armv6 pie=false ;;
  esac

  for program in kstnlist kstnview; do
    elf="$build/$program"
    readelf -l "$elf" | grep -q INTERP && fail "$program ($arch) asks for an interpreter"
    readelf -d "$elf" | grep -q NEEDED && fail "$program ($arch) needs a shared library"
    readelf -l "$elf" | grep -q GNU_RELRO || fail "$program ($arch) has no RELRO"
    if $pie; then
      readelf -h "$elf" | grep -q 'DYN' || fail "$program ($arch) is not position-independent"
      readelf -d "$elf" | grep -q BIND_NOW || fail "$program ($arch) is not bound at start"
    fi
    # The linker gives the program the latest processor any of its objects
    # asks for, so v6 here holds for the runtimes too.
    if [ "$arch" = armv6 ]; then
      attributes=$(readelf -A "$elf")
      grep -qx '  Tag_CPU_arch: v6' <<<"$attributes" ||
        fail "$program ($arch) asks for another processor: $(grep CPU_arch: <<<"$attributes")"
      grep -q Tag_Advanced_SIMD_arch <<<"$attributes" && fail "$program ($arch) asks for NEON"
    fi
  done

  root="$work/root-$arch"
  mkdir "$root"
  cp "$work/USERS.DAT" "$work/kstn.cfg" "$build/kstnlist" "$build/kstnview" "$root/"
  case $arch in
    x86_64)
      # The root holds nothing but what the run needs; a user namespace
      # lets an ordinary user chroot into it.
      if [ "$(id -u)" -eq 0 ]; then
        run_board "$root" /kstnlist /kstnview chroot "$root"
      else
        run_board "$root" /kstnlist /kstnview unshare --user --map-root-user chroot "$root"
      fi || fail "the x86-64 programs did not run in an empty root"
      ;;
    arm64 | armhf | armv6)
      empty="$work/empty-$arch"
      mkdir "$empty"
      case $arch in
        arm64) emulator=(qemu-aarch64) ;;
        armhf) emulator=(qemu-arm) ;;
        armv6) emulator=(qemu-arm -cpu arm1176) ;;
      esac
      run_board "$root" ./kstnlist ./kstnview "${emulator[@]}" -L "$empty" ||
        fail "the $arch programs did not run under ${emulator[*]} with no libraries"
      ;;
  esac
  case $arch in
    armhf)
      # A Pi 1 or Zero (ARMv6) cannot run them: they stop at once, killed
      # by SIGILL (status 128 + 4). No core file of the emulator is left,
      # and the shell's own word of the signal is not shown.
      for program in kstnlist kstnview; do
        status=$({ (cd "$root" && ulimit -c 0 &&
                     exec qemu-arm -cpu arm1176 -L "$empty" "./$program" --version) \
                     >/dev/null 2>&1; echo $?; } 2>/dev/null)
        [ "$status" -eq 132 ] ||
          fail "$program ($arch) on an ARMv6 processor ended with status $status, not 132"
      done
      ;;
  esac
  for output in "${outputs[@]}"; do
    cmp -s "$work/native/$output" "$root/$output" ||
      fail "$output of the $arch programs differs from the native build's"
  done

  rm -f "$build"/kstnlist-*-linux-*.tar.gz
  (cd "$build" && cpack >/dev/null)
  tarball="$build/kstnlist-$version-linux-$arch.tar.gz"
  if [ ! -f "$tarball" ]; then
    fail "no $tarball"
    continue
  fi
  top="kstnlist-$version-linux-$arch"
  listing=$(tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort)
  expected=$(printf "$top/%s\n" README.md copyright kstnlist kstnlist.1 kstnview kstnview.1 \
               examples/kstn.cfg examples/kstnlist-nightly.crontab \
               examples/kstnlist-nightly.service examples/kstnlist-nightly.sh \
               examples/kstnlist-nightly.timer \
               examples/sample/USERS.DAT examples/sample/kstn.cfg | LC_ALL=C sort)
  if [ "$listing" != "$expected" ]; then
    fail "$tarball holds other files than these:"$'\n'"$expected"$'\n'"but:"$'\n'"$listing"
  fi
  check_tarball_text "$tarball" "$top" "$arch"
  echo "$(basename "$tarball"): $(wc -l <<<"$listing") files"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the static programs failed" >&2
  exit 1
fi
echo "The static programs run anywhere and list as the native build does."
