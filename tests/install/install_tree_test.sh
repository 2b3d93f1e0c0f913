#!/usr/bin/env bash
# Installs the component kstnlist of a build into a temporary prefix, as
# `cmake --install` does for a user or a package, and checks the tree: the
# files and their modes, and what they say about the version.
# Usage: install_tree_test.sh BUILD_DIR SOURCE_DIR VERSION RELEASE_DATE
# (CMAKE in the environment: the cmake to install with; KSTN_EMULATOR the
# command that starts a cross-built program.)
set -euo pipefail

build=$1
source=$2
version=$3
date=$4

prefix=$(mktemp -d "${TMPDIR:-/tmp}/kstn-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A whole install, as a user's under /usr/local, has nothing of lintian's:
# the packages need no override.
whole=$(mktemp -d "${TMPDIR:-/tmp}/kstn-install-XXXXXX")
"${CMAKE:-cmake}" --install "$build" --prefix "$whole" >/dev/null
[ -e "$whole/share/lintian" ] && fail "a whole install has share/lintian"
[ -x "$whole/bin/kstnlist" ] && [ -x "$whole/bin/kstnview" ] ||
  fail "a whole install lacks a program"
rm -rf "$whole"

"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" --component kstnlist >/dev/null
cd "$prefix"

# Exactly these files, with these modes; no directory left empty.
expected="bin/kstnlist 755
share/doc/kstnlist/README.md 644
share/doc/kstnlist/changelog.gz 644
share/doc/kstnlist/copyright 644
share/doc/kstnlist/examples/kstn.cfg 644
share/doc/kstnlist/examples/kstnlist-nightly.crontab 644
share/doc/kstnlist/examples/kstnlist-nightly.service 644
share/doc/kstnlist/examples/kstnlist-nightly.sh 644
share/doc/kstnlist/examples/kstnlist-nightly.timer 644
share/doc/kstnlist/examples/sample/USERS.DAT 644
share/doc/kstnlist/examples/sample/kstn.cfg 644
share/man/man1/kstnlist.1.gz 644"
actual=$(find . -type f -printf '%P %m\n' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files:
$actual
expected:
$expected"
empty=$(find . -mindepth 1 -type d -empty -printf '%P\n')
[ -z "$empty" ] || fail "empty directories: $empty"

# KSTN_EMULATOR: the command a cross-built program is started with
# (qemu-aarch64 -L ...), empty for a native build.
read -r -a emulator <<<"${KSTN_EMULATOR:-}"
first=$(timeout 60 "${emulator[@]}" bin/kstnlist --version | head -n 1)
[ "$first" = "kstnlist $version" ] || fail "--version says '$first'"

# Gzipped with neither a file name nor a time stamp in the header (flags
# byte 3 without FNAME, bytes 4-7 zero), so that rebuilds are identical.
for gz in share/man/man1/kstnlist.1.gz share/doc/kstnlist/changelog.gz; do
  gzip -t "$gz" || fail "$gz is not a sound gzip file"
  header=$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')
  [ "$header" = "0000000000" ] || fail "$gz carries a name or a time stamp ($header)"
done

man=$(gzip -dc share/man/man1/kstnlist.1.gz)
grep -qxF ".TH KSTNLIST 1 \"$date\" \"kstnlist $version\" \"User Commands\"" <<<"$man" ||
  fail "the man page's title line does not carry version $version and date $date"
if grep -q '@[A-Z_]*@' <<<"$man"; then fail "the man page has an unfilled @VARIABLE@"; fi

# The newest changelog entry is the version being installed.
top=$(gzip -dc share/doc/kstnlist/changelog.gz | head -n 1)
case "$top" in
  "kstnlist ($version) "*) ;;
  *) fail "the changelog's newest entry is '$top', not version $version" ;;
esac

cmp -s share/doc/kstnlist/README.md "$source/README.md" || fail "README.md differs from the source"
cmp -s share/doc/kstnlist/examples/kstn.cfg "$source/docs/examples/kstn.cfg" ||
  fail "examples/kstn.cfg differs from the source"
# The example is worth having only with the line ends the program needs.
lines=$(wc -l <share/doc/kstnlist/examples/kstn.cfg)
crlf=$(grep -c $'\r$' share/doc/kstnlist/examples/kstn.cfg || true)
[ "$lines" -eq 5 ] && [ "$crlf" -eq 5 ] || fail "examples/kstn.cfg is not five lines ended by CR LF"
[ -s share/doc/kstnlist/copyright ] || fail "the copyright file is empty"
# The nightly run's examples name the packages' programs, every path filled in.
for example in share/doc/kstnlist/examples/kstnlist-nightly.*; do
  if grep -q '@[A-Z_]*@' "$example"; then fail "$example has an unfilled @VARIABLE@"; fi
done
examples=share/doc/kstnlist/examples
grep -qx 'ExecStart=/usr/bin/kstnlist --check' "$examples/kstnlist-nightly.service" ||
  fail "the nightly service does not call /usr/bin/kstnlist"
grep -q '^/usr/bin/kstnlist &&$' "$examples/kstnlist-nightly.sh" ||
  fail "the nightly script does not call /usr/bin/kstnlist"

# The sample board: the source's kstn.cfg, and a board the installed
# program lists where it is copied to.
cmp -s share/doc/kstnlist/examples/sample/kstn.cfg "$source/sample/kstn.cfg" ||
  fail "examples/sample/kstn.cfg differs from the source"
board=$(mktemp -d "${TMPDIR:-/tmp}/kstn-sample-XXXXXX")
cp share/doc/kstnlist/examples/sample/* "$board/"
status=0
(cd "$board" && timeout 60 "${emulator[@]}" "$prefix/bin/kstnlist" </dev/null) || status=$?
[ "$status" -eq 0 ] || fail "kstnlist on the installed sample board ended with status $status"
grep -aq "29 Validated Users" "$board/USERLIST.TXT" 2>/dev/null ||
  fail "the installed sample board's listing does not count 29 validated users"
rm -rf "$board"

[ "$failures" -eq 0 ] || exit 1
echo "install tree under a prefix: as expected"
