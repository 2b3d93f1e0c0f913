# The checks of scripts/install_deps.sh (sourced, not run): one function a
# group, check_GROUP, which runs the group's tools once and returns 1 when
# one of them does not work, after one line on standard error that names
# the tool, what it did and the package to mend. A tool is judged by what
# it does (a program built and run, its status passed back), never by its
# package being installed: a package can be installed and still not run
# (Wine's loader of another architecture, a missing library).

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"  # faketime_library

# tool_broken TOOL WHAT PACKAGE OUTPUT: the one line of a tool that does
# not work, with the first line of what it printed, if any.
tool_broken() {
  local said
  said=$(printf '%s\n' "$4" | grep -m1 -v '^[[:space:]]*$' | cut -c1-160)
  echo "install_deps.sh: $1 $2${said:+ ($said)}; mend it: apt-get install --reinstall $3" >&2
  return 1
}

# check_scratch: a folder of its own for one check, removed when the
# script ends.
check_folders=()
check_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/kstn-tool-check.XXXXXX")
  check_folders+=("$scratch")
}
remove_check_folders() {
  [ ${#check_folders[@]} -gt 0 ] && rm -rf "${check_folders[@]}"
  return 0
}
trap remove_check_folders EXIT

# built_and_run COMPILER RUNNER...: compiles a program whose status is 7
# with COMPILER and runs it with RUNNER; true when it ends with 7. Leaves
# the compiler's or the program's output in $output. The program is named
# .exe for Wine, which finds a Windows program by its extension.
built_and_run() {
  local compiler=$1
  shift
  check_scratch
  output=$(printf 'int main() { return 7; }\n' |
           "$compiler" -x c++ -static -o "$scratch/program.exe" - 2>&1) || return 1
  local status=0
  output=$(timeout 300 "$@" "$scratch/program.exe" 2>&1) || status=$?
  [ "$status" -eq 7 ]
}

check_build() {
  output=$(cmake --version 2>&1) || tool_broken cmake "does not run" cmake "$output" ||
    return 1
  built_and_run g++ env || tool_broken g++ "does not build a program that runs" g++ "$output"
}

check_tests() {
  local year
  year=$(LD_PRELOAD=$faketime_library FAKETIME='@2001-02-03 04:05:06' date +%Y 2>&1)
  if [ -z "$faketime_library" ] || [ "$year" != 2001 ]; then
    tool_broken faketime "does not fake the date" faketime "$year"
    return 1
  fi
  # Python's sqlite3 module writes the ENiGMA½ databases, WAL included.
  output=$(python3 -c 'import sqlite3; c = sqlite3.connect(":memory:")
print(c.execute("select sqlite_version()").fetchone()[0])' 2>&1) ||
    tool_broken "python3's sqlite3 module" "does not run" python3 "$output" || return 1
  # Chromium as root needs --no-sandbox; the tests that start it pass the
  # same.
  check_scratch
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
  output=$(timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run \
             --disable-background-networking --disable-component-update --disable-sync \
             --user-data-dir="$scratch" "${sandbox[@]}" \
             --dump-dom 'data:text/html,<p>kstn-tool-check</p>' 2>&1)
  [[ $output == *"<p>kstn-tool-check</p>"* ]] ||
    tool_broken chromium "does not start headless" chromium "$output" || return 1
  # html-validate, installed by npm beside its package.json.
  local validator
  validator="$(dirname "${BASH_SOURCE[0]}")/../tests/viewer/html_validate"
  output=$("$validator/node_modules/.bin/html-validate" --version 2>&1)
  [[ $output == html-validate-* ]] ||
    tool_broken html-validate "does not run" "nodejs npm, then scripts/install_deps.sh" "$output" ||
    return 1
  # Pillow, the reader of the animated picture: Debian's python3 writes a
  # two-frame APNG and reads both frames back.
  output=$(/usr/bin/python3 -c '
import io
from PIL import Image
made = io.BytesIO()
Image.new("L", (2, 1)).save(made, "PNG", save_all=True,
                            append_images=[Image.new("L", (2, 1), 255)])
made.seek(0)
read = Image.open(made)
read.seek(1)
print("frames", read.n_frames, read.getpixel((0, 0)))' 2>&1)
  [ "$output" = "frames 2 255" ] ||
    tool_broken "Pillow (python3)" "does not read an animated PNG" python3-pil "$output"
}

check_fuzz() {
  check_scratch
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' \
    >"$scratch/target.cc"
  output=$(clang++ -fsanitize=fuzzer,address,undefined -o "$scratch/target" \
             "$scratch/target.cc" 2>&1 && "$scratch/target" -runs=1 2>&1) ||
    tool_broken clang++ "does not build a fuzzer that runs" "clang libclang-rt-14-dev" \
      "$output"
}

check_packages() {
  output=$(lintian --version 2>&1 && dpkg-deb --version 2>&1) ||
    tool_broken lintian "does not run" "lintian dpkg-dev" "$output"
}

check_bench() {
  output=$(python3 --version 2>&1 && /usr/bin/time -f %M true 2>&1) ||
    tool_broken "python3 or /usr/bin/time" "does not run" "python3 time" "$output"
}

check_format() {
  output=$(clang-format-14 --version 2>&1) ||
    tool_broken clang-format-14 "does not run" clang-format-14 "$output"
}

# Wine runs, in a prefix made for the check alone, its own 64-bit cmd and a
# program of the mingw compiler, and passes their statuses back.
check_windows() {
  check_scratch
  local prefix=$scratch/wineprefix status=0
  output=$(WINEPREFIX=$prefix WINEDEBUG=-all timeout 300 wine cmd /c exit 7 2>&1) ||
    status=$?
  if [ "$status" -ne 7 ]; then
    local foreign
    foreign=$(dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' \
                'wine32:*' 'wine64:*' 'libwine:*' 2>/dev/null |
              awk '$NF == "installed" && $1 !~ /:(amd64|i386)$/ { printf " %s", $1 }')
    tool_broken wine "does not run a 64-bit Windows program (wine cmd /c exit 7 gave $status)" \
      "wine64 libwine${foreign:+ (and remove:$foreign)}" "$output"
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    return 1
  fi
  built_and_run x86_64-w64-mingw32-g++ env WINEPREFIX="$prefix" WINEDEBUG=-all wine ||
    { tool_broken x86_64-w64-mingw32-g++ "does not build a program that runs under Wine" \
        g++-mingw-w64-x86-64 "$output"; status=1; }
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  [ "$status" -eq 7 ]
}

# qemu-user runs a program of the cross compiler, with the cross
# toolchain's libraries as the tests run them.
check_arm64() {
  built_and_run aarch64-linux-gnu-g++ qemu-aarch64 -L /usr/aarch64-linux-gnu ||
    tool_broken "aarch64-linux-gnu-g++ or qemu-aarch64" "does not build or run an arm64 program" \
      "g++-aarch64-linux-gnu qemu-user" "$output"
}

check_armhf() {
  built_and_run arm-linux-gnueabihf-g++ qemu-arm -L /usr/arm-linux-gnueabihf ||
    tool_broken "arm-linux-gnueabihf-g++ or qemu-arm" "does not build or run an armhf program" \
      "g++-arm-linux-gnueabihf qemu-user" "$output"
}

# The ARMv6 programs are static: qemu runs them as the Pi 1's processor
# with no libraries at all.
check_armv6() {
  check_scratch
  local empty=$scratch
  built_and_run arm-linux-gnueabi-g++ qemu-arm -cpu arm1176 -L "$empty" ||
    tool_broken "arm-linux-gnueabi-g++ or qemu-arm" "does not build or run an ARMv6 program" \
      "g++-arm-linux-gnueabi qemu-user" "$output"
}
