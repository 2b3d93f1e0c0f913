# Shared by the project's scripts and the cross comparisons (sourced, not
# run): the facts each of them needs, kept once.

# jobs: how many compilers or tests run at once: the processors, eight at
# most (a shared machine), unless JOBS in the environment says otherwise.
jobs=${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

# faketime_library: the path of faketime's library (Debian package
# faketime), which the runs that need a fixed date preload; empty when it is
# not installed.
faketime_library=
for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
                 /usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1 \
                 /usr/lib/arm-linux-gnueabihf/faketime/libfaketime.so.1 \
                 /usr/lib/faketime/libfaketime.so.1; do
  [ -r "$candidate" ] && { faketime_library=$candidate; break; }
done
unset candidate

# require_faketime: stops the script when faketime's library is missing.
require_faketime() {
  if [ -z "$faketime_library" ]; then
    echo "faketime is not installed (Debian package faketime)" >&2
    exit 1
  fi
}

# as_root COMMAND...: the command as root: directly when this is root, else
# through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# run_preset NAME [CONFIGURE_ARGUMENTS...]: configures, builds and tests
# one preset of CMakePresets.json, in build/NAME, with $jobs at once; the
# arguments go to its configure step (-DKSTN_WERROR=ON, say). Stops at the
# first step that fails and returns its status, also where the caller
# tests the status (set -e does not hold there).
run_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@" &&
    cmake --build --preset "$preset" -j"$jobs" &&
    ctest --preset "$preset" -j"$jobs"
}

# readme_lines NAME: the lines of the README's code block that follows the
# line "<!-- NAME -->", without its fences: the lines the README tells a
# sysop to type, which the package checks run as they stand. The README is
# found from here, whatever the current directory is when it is asked for.
readme=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/README.md
readme_lines() {
  awk -v marker="<!-- $1 -->" '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$readme"
}

# guide_lines FILE N: the lines of the Nth block (1 the first) of lines to
# type in FILE, a plain-text guide such as the Windows zip's README.txt,
# without their indent and the CRs of CR LF line ends: the lines it tells a
# sysop to type, which the package checks run as they stand. A block starts
# with a line indented by exactly four spaces, after a line that is not in
# a block, and goes on while the lines are indented by four or more (a
# command continued on the next line).
guide_lines() {
  tr -d '\r' <"$1" | awk -v wanted="$2" '
    !inside && /^    [^ ]/ { inside = 1; block++ }
    inside && /^    / { if (block == wanted) print substr($0, 5); next }
    { inside = 0 }
  '
}

# build_version BUILD_DIR: the version a build was configured with (every
# build writes it to version.txt, from project(VERSION)).
build_version() {
  cat "$1/version.txt"
}

# The two builds of a reproducibility check differ in everything that must
# not matter: first_build and second_build run COMMAND... in a subshell
# with another umask and time zone, and redate TREE dates every file of a
# checkout (its .git aside) 2001-02-03 04:05:06 before the second build.
first_build() { (umask 022 && TZ=UTC "$@"); }
second_build() { (umask 002 && TZ=Pacific/Kiritimati "$@"); }
redate() {
  find "$1" -path '*/.git' -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +
}

# same_in_both FIRST_DIR SECOND_DIR NAME...: compares each NAME of the
# first build with the second's, one line each, and adds one to failures
# (which the caller set) for each that differs.
same_in_both() {
  local first=$1 second=$2 name
  shift 2
  for name in "$@"; do
    if cmp -s "$first/$name" "$second/$name"; then
      echo "the same: $name"
    else
      echo "DIFFERS between the two builds: $name" >&2
      failures=$((failures + 1))
    fi
  done
}
