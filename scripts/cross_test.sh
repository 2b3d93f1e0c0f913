#!/usr/bin/env bash
# The cross builds: Windows x86-64 (mingw-w64, tested under Wine), Linux
# arm64 and Linux armhf (32-bit ARM; both tested under qemu-user). Each is
# configured, built and tested by its preset; the tests include the
# comparison of the cross-built kstnlist and kstnview with the native ones,
# byte for byte. Then each build's packages are made and checked:
# kstnlist-X.Y.Z-win64.zip, kstnlist_X.Y.Z_arm64.deb with
# kstnview_X.Y.Z_arm64.deb, and the same two for armhf.
#
# For arm64 and armhf the machine gets the architecture in dpkg (multiarch):
# kstnview is linked with libansilove-dev:ARCH (its --png), the picture
# tests read PNGs back with libpng-dev:ARCH, and dpkg-shlibdeps finds the
# Depends of the .debs in that architecture's runtime packages.
#
# Usage: scripts/cross_test.sh [windows] [linux-arm64] [linux-armhf]   (default: all three)
# Environment:
#   KSTN_NATIVE_BUILD_DIR  the native build to compare with (default: build/dev;
#                          configured and built here when needed)
#   JOBS                   parallel jobs (default: the number of processors, at most 8)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs, run_preset, guide_lines

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(windows linux-arm64 linux-armhf)
native=${KSTN_NATIVE_BUILD_DIR:-build/dev}
native=$(mkdir -p "$native" && cd "$native" && pwd)

groups=()
for preset in "${presets[@]}"; do
  case $preset in
    windows) groups+=(--windows) ;;
    linux-arm64) groups+=(--arm64) ;;
    linux-armhf) groups+=(--armhf) ;;
    *) echo "unknown preset: $preset" >&2; exit 2 ;;
  esac
done
scripts/install_deps.sh "${groups[@]}"

seconds() { date +%s; }
started=$(seconds)

# The native programs the comparison runs against.
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$native" -j"$jobs" \
  --target kstnlist kstnview make_sample_board make_comparison_boards

for preset in "${presets[@]}"; do
  step=$(seconds)
  echo "== $preset"
  run_preset "$preset" -DKSTN_NATIVE_BUILD_DIR="$native"
  echo "== $preset: $(( $(seconds) - step )) s"
done

# The version the builds were configured with (every build writes it).
version=$(build_version "build/${presets[0]}")

# The Windows zip: one folder with exactly these files, every text file
# with CR LF line ends and within 80 columns; the same bytes when made
# again from files of other times, in another time zone and with another
# umask; the programs were linked without a time stamp, and those in it
# start, tell their version and name README.txt in --help; README.txt's
# blocks (the sample board, the nightly run from nothing, the way back)
# run from the unzipped folder.
check_windows_zip() {
  local build=build/windows zip="kstnlist-$version-win64.zip"
  rm -f "$build"/kstnlist-*-win64.zip
  (cd "$build" && cpack -G ZIP)
  local listing expected top="kstnlist-$version-win64"
  listing=$(cmake -E tar tf "$build/$zip" | grep -v '/$' | LC_ALL=C sort)
  expected=$(printf '%s\n' "$top/README.txt" "$top/copyright.txt" "$top/examples/kstn.cfg" \
                            "$top/examples/kstnlist-nightly.bat" "$top/examples/sample/USERS.DAT" \
                            "$top/examples/sample/kstn.cfg" \
                            "$top/kstnlist.txt" "$top/kstnview.txt" \
                            "$top/kstnlist.exe" "$top/kstnview.exe" | LC_ALL=C sort)
  echo "$zip:"; sed 's/^/  /' <<<"$listing"
  if [ "$listing" != "$expected" ]; then
    echo "$zip holds other files than these:" >&2
    echo "$expected" >&2
    return 1
  fi
  windows_zip_again "$build" "$zip" || return 1
  local unpacked
  unpacked=$(mktemp -d)
  (cd "$unpacked" && cmake -E tar xf "$OLDPWD/$build/$zip")
  cmp "$unpacked/$top/examples/kstn.cfg" docs/examples/kstn-windows.cfg
  windows_zip_text "$unpacked/$top" || { rm -rf "$unpacked"; return 1; }
  for program in kstnlist kstnview; do
    local said help stamp
    # The linker writes no time into the program (the build tree's, as
    # linked: CPack's strip then dates the packaged one SOURCE_DATE_EPOCH).
    stamp=$(x86_64-w64-mingw32-objdump -p "$build/$program.exe" | grep '^Time/Date')
    said=$(timeout 60 "$build/wine-run" "$unpacked/$top/$program.exe" --version 2>/dev/null |
             tr -d '\r')
    help=$(timeout 60 "$build/wine-run" "$unpacked/$top/$program.exe" --help 2>/dev/null |
             tr -d '\r')
    local wrong=""
    [ "$said" = "$program $version" ] || wrong="says '$said'"
    grep -q '1970$' <<<"$stamp" || wrong="was linked with a time stamp: $stamp"
    grep -q 'The full description: README.txt' <<<"$help" &&
      ! grep -Eq 'man kstn|\$PAGER|\bless\b' <<<"$help" ||
      wrong="--help names no README.txt, or man, \$PAGER or less: $help"
    if [ "$program" = kstnview ] &&
       ! grep -q '%KSTNVIEW_PAGER% or %PAGER% when one is set; there is' <<<"$help"; then
      wrong="--help does not name %KSTNVIEW_PAGER% and %PAGER%: $help"
    fi
    if [ -n "$wrong" ]; then
      echo "$program.exe from the zip $wrong" >&2
      rm -rf "$unpacked"
      end_wineserver "$build"
      return 1
    fi
    echo "$program.exe from the zip: $said, linked without a time stamp, --help names README.txt"
  done
  local status=0
  windows_zip_runs "$build" "$unpacked/$top" || status=$?
  rm -rf "$build/wineprefix/drive_c/sample" "$build/wineprefix/drive_c/BBS" \
         "$build/wineprefix/drive_c/inetpub"
  rm -rf "$unpacked"
  end_wineserver "$build"
  return "$status"
}

# The zip made once more, from the same files with other times, in another
# time zone and with another umask: the same bytes (its members are dated
# SOURCE_DATE_EPOCH; their DOS times are made in UTC).
# Usage: windows_zip_again BUILD ZIP
windows_zip_again() {
  local build=$1 zip=$2
  local first
  first=$(mktemp)
  cp "$build/$zip" "$first"
  find "$build/windows-text" "$build/docs" "$build/kstnlist.exe" "$build/kstnview.exe" \
    -exec touch -h -d '2001-02-03 04:05:06' {} +
  (cd "$build" && umask 002 && TZ=Pacific/Kiritimati cpack -G ZIP >/dev/null)
  if ! cmp "$first" "$build/$zip"; then
    echo "$zip made again is not the same" >&2
    rm -f "$first"
    return 1
  fi
  rm -f "$first"
  echo "$zip made again: the same bytes"
}

# The text files of the unzipped FOLDER (all but the programs and the
# user file): CR LF line ends only, no LF without a CR before it; and
# every one in 80 columns.
windows_zip_text() {
  local folder=$1 file failures=0
  while IFS= read -r file; do
    if [ ! -s "$file" ] || LC_ALL=C grep -qv $'\r$' "$file"; then
      echo "${file#"$folder"/} has a line without CR LF" >&2
      failures=$((failures + 1))
    fi
  done < <(find "$folder" -type f ! -name '*.exe' ! -name USERS.DAT)
  local texts=()
  mapfile -t texts < <(find "$folder" -type f ! -name '*.exe' ! -name USERS.DAT | LC_ALL=C sort)
  tests/install/eighty_columns.sh "${texts[@]}" >/dev/null || failures=$((failures + 1))
  [ "$failures" -eq 0 ] && echo "every text file in the zip: CR LF, in 80 columns"
}

# README.txt's lines, as a sysop types them in a command prompt in the
# unzipped folder FOLDER, run by Wine's cmd in BUILD's prefix, where C:\ is
# the prefix's drive_c, which has no C:\BBS, C:\inetpub or C:\sample
# before: its first block, the sample board; its second, the board in
# C:\BBS made from nothing, the programs and the batch file copied there
# and the check, then the batch file run as the task would; its third, the
# way back. Wine's schtasks schedules nothing, so its commands are shown,
# not run. Each checks its outputs: the listings, and for the nightly run
# USERLIST.ANS and USERLIST.html, the same bytes as the native kstnview
# makes of the listing. What the lines made is removed at the end.
windows_zip_runs() {
  local build=$1 folder=$2
  local drive wine_run
  drive=$(cd "$build" && pwd)/wineprefix/drive_c
  wine_run=$(cd "$build" && pwd)/wine-run
  rm -rf "$drive/sample" "$drive/BBS" "$drive/inetpub"
  guide_lines "$folder/README.txt" 1 | sed 's/$/\r/' >"$folder/sample-lines.bat"
  local shown
  shown=$(cd "$folder" && timeout 120 "$wine_run" cmd /c sample-lines.bat | tr -d '\r')
  grep -aq "29 Validated Users" "$drive/sample/USERLIST.TXT" &&
    grep -q "The Complete User Listing For Starlight Harbor BBS" <<<"$shown" ||
    { echo "README.txt's sample lines did not list the sample board" >&2; return 1; }
  echo "README.txt's sample lines: both listings, and the colour one shown"

  # guide_block N NAME: the Nth block as FOLDER/NAME.bat, without schtasks.
  guide_block() {
    guide_lines "$folder/README.txt" "$1" |
      awk '/^schtasks / { skip = 1 } !skip { print } !/\^$/ { skip = 0 }' |
      sed 's/$/\r/' >"$folder/$2.bat"
  }
  guide_block 2 nightly-lines
  guide_block 3 undo-lines
  grep -q '^mkdir\|^if not exist .* mkdir' "$folder/nightly-lines.bat" ||
    { echo "README.txt's second block makes no folder" >&2; return 1; }
  # The lines end with the check: its status is theirs.
  (cd "$folder" && timeout 120 "$wine_run" cmd /c nightly-lines.bat >/dev/null) ||
    { echo "README.txt's nightly lines ended with status $? (the check's)" >&2; return 1; }
  for made in BBS/kstnlist.exe BBS/kstnview.exe BBS/kstnlist-nightly.bat BBS/kstn.cfg \
              BBS/DATA/USERS.DAT BBS/TEXT inetpub/wwwroot; do
    [ -e "$drive/$made" ] || { echo "README.txt's nightly lines made no C:\\$made" >&2; return 1; }
  done
  # Typed again on the board they made, they keep the board's kstn.cfg.
  printf 'Quiet Harbor BBS\r\n' | cat - <(tail -n +2 "$drive/BBS/kstn.cfg") >"$folder/edited.cfg"
  cp "$folder/edited.cfg" "$drive/BBS/kstn.cfg"
  (cd "$folder" && timeout 120 "$wine_run" cmd /c nightly-lines.bat >/dev/null 2>&1) || true
  cmp -s "$folder/edited.cfg" "$drive/BBS/kstn.cfg" ||
    { echo "README.txt's nightly lines typed again replaced kstn.cfg" >&2; return 1; }
  cp "$folder/examples/kstn.cfg" "$drive/BBS/kstn.cfg"
  timeout 120 "$wine_run" cmd /c 'C:\BBS\kstnlist-nightly.bat' >/dev/null ||
    { echo "kstnlist-nightly.bat ended with status $?" >&2; return 1; }
  local text=$drive/BBS/TEXT
  grep -aq "29 Validated Users" "$text/USERLIST.TXT" ||
    { echo "kstnlist-nightly.bat made no listing" >&2; return 1; }
  "$native/kstnview" --ansi -o "$folder/expected.ans" "$text/USERLIST.COL"
  "$native/kstnview" --html -o "$folder/expected.html" "$text/USERLIST.COL"
  cmp "$text/USERLIST.ANS" "$folder/expected.ans" &&
    cmp "$drive/inetpub/wwwroot/USERLIST.html" "$folder/expected.html" ||
    { echo "kstnlist-nightly.bat made other files than kstnview does" >&2; return 1; }
  echo "README.txt's nightly lines from no C:\\BBS, then kstnlist-nightly.bat:" \
       "USERLIST.COL, USERLIST.ANS and USERLIST.html"
  (cd "$folder" && timeout 120 "$wine_run" cmd /c undo-lines.bat >/dev/null)
  [ ! -e "$drive/BBS/kstnlist-nightly.bat" ] ||
    { echo "README.txt's undo lines left kstnlist-nightly.bat" >&2; return 1; }
  echo "README.txt's undo lines: the batch file is gone"
  rm -rf "$drive/sample" "$drive/BBS" "$drive/inetpub"
}

# Ends the Wine server of a build's prefix, as its test suite does at its
# end, so that nothing of Wine is left running.
end_wineserver() {
  tests/cross/end_wineserver.sh wineserver "$(cd "$1" && pwd)/wineprefix"
}

# The packages of a Linux cross build: their architecture, their files,
# Depends worked out for it (kstnview's names the picture library,
# kstnlist's does not), lintian, and the packaged programs started under
# qemu with the cross toolchain's runtime.
# Usage: check_linux_debs PRESET ARCHITECTURE QEMU TOOLCHAIN_PREFIX
check_linux_debs() {
  local build=build/$1 architecture=$2 qemu=$3 toolchain=$4
  rm -f "$build"/kstnlist_*.deb "$build"/kstnview_*.deb
  (cd "$build" && cpack -G DEB)
  local name deb failures=0
  for name in kstnlist kstnview; do
    deb="$build/${name}_${version}_${architecture}.deb"
    if [ ! -f "$deb" ]; then
      echo "no $deb" >&2
      return 1
    fi
    dpkg-deb --info "$deb"
    local arch depends files expected
    arch=$(dpkg-deb --field "$deb" Architecture)
    depends=$(dpkg-deb --field "$deb" Depends)
    files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort)
    expected=$(printf '%s\n' "./usr/bin/$name" "./usr/share/doc/$name/changelog.gz" \
                              "./usr/share/doc/$name/copyright" "./usr/share/man/man1/$name.1.gz")
    if [ "$name" = kstnlist ]; then
      expected+=$(printf '\n%s' ./usr/share/doc/kstnlist/README.md \
                              ./usr/share/doc/kstnlist/examples/kstn.cfg \
                              ./usr/share/doc/kstnlist/examples/kstnlist-nightly.{crontab,sh} \
                              ./usr/share/doc/kstnlist/examples/kstnlist-nightly.{service,timer} \
                              ./usr/share/doc/kstnlist/examples/sample/{USERS.DAT,kstn.cfg})
    fi
    expected=$(LC_ALL=C sort <<<"$expected")
    echo "$(basename "$deb"): Architecture $arch; Depends $depends"
    sed 's/^/  /' <<<"$files"
    [ "$arch" = "$architecture" ] ||
      { echo "$deb: Architecture is '$arch'" >&2; failures=$((failures + 1)); }
    [ "$files" = "$expected" ] || {
      echo "$deb holds other files than these:" >&2
      echo "$expected" >&2
      failures=$((failures + 1))
    }
    grep -q 'libc6 (>= ' <<<"$depends" ||
      { echo "$deb: no libc6 in Depends" >&2; failures=$((failures + 1)); }
    if [ "$name" = kstnlist ] && grep -q ansilove <<<"$depends"; then
      echo "$deb depends on the picture library" >&2
      failures=$((failures + 1))
    fi
    local unpacked said
    unpacked=$(mktemp -d)
    dpkg-deb -x "$deb" "$unpacked"
    said=$(timeout 60 "$qemu" -L "/usr/$toolchain" -E LD_LIBRARY_PATH=/lib \
             "$unpacked/usr/bin/$name" --version)
    rm -rf "$unpacked"
    [ "$said" = "$name $version" ] ||
      { echo "$name from the package says '$said'" >&2; failures=$((failures + 1)); }
    echo "$name from the package: $said"
  done
  view_depends=$(dpkg-deb --field "$build/kstnview_${version}_${architecture}.deb" Depends)
  if grep -q 'libansilove1' <<<"$view_depends"; then
    echo "kstnview_${version}_${architecture}.deb: with --png (libansilove1)"
  else
    echo "kstnview for $architecture was built without libansilove" >&2
    failures=$((failures + 1))
  fi
  # The same rule as for the native packages: lintian says nothing at all
  # (kstnlist's one tag is overridden in its package). Run as root it says
  # so, on standard error.
  local said_lintian
  said_lintian=$(lintian --fail-on error,warning --display-info \
    "$build/kstnlist_${version}_${architecture}.deb" \
    "$build/kstnview_${version}_${architecture}.deb") || failures=$((failures + 1))
  if [ -n "$said_lintian" ]; then
    echo "lintian on the $architecture packages:" >&2
    echo "$said_lintian" >&2
    failures=$((failures + 1))
  fi
  [ "$failures" -eq 0 ]
}

for preset in "${presets[@]}"; do
  step=$(seconds)
  echo "== $preset: packages"
  case $preset in
    windows) check_windows_zip ;;
    linux-arm64) check_linux_debs linux-arm64 arm64 qemu-aarch64 aarch64-linux-gnu ;;
    linux-armhf) check_linux_debs linux-armhf armhf qemu-arm arm-linux-gnueabihf ;;
  esac
  echo "== $preset: packages: $(( $(seconds) - step )) s"
done

echo "Cross builds and their tests: $(( $(seconds) - started )) s"
