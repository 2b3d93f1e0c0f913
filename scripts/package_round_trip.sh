#!/usr/bin/env bash
# The packages of a release build (build/release, from the release preset),
# made and tried as a sysop would use them. Needs root: the Debian package
# is installed with dpkg -i and removed again at the end.
#  1. cpack -G DEB and cpack -G TGZ; the tarball holds the same tree;
#  2. lintian: nothing at all to say (kstnlist's package overrides its one
#     tag); the same commit built twice elsewhere, and from the bare source,
#     gives the same packages (scripts/reproducible_packages.sh);
#  3. dpkg -i; /usr/bin/kstnlist --version, the man page through man; the
#     sample board through the installed program, whose listings must be
#     byte-identical to those of the program in the build tree;
#  4. dpkg -r, and nothing of the package is left.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # faketime_library
scripts/install_deps.sh --packages
root=$(pwd)

build=build/release
version=$(cat "$build/version.txt")
arch=$(dpkg --print-architecture)
deb="$build/kstnlist_${version}_${arch}.deb"
view_deb="$build/kstnview_${version}_${arch}.deb"
tarball="$build/kstnlist-${version}-Linux.tar.gz"

echo "== packages of kstnlist $version"
rm -f "$build"/kstnlist_*.deb "$build"/kstnview_*.deb "$build"/kstnlist-*.tar.gz
(cd "$build" && cpack -G DEB && cpack -G TGZ)
for package in "$deb" "$view_deb"; do
  dpkg-deb --info "$package"
  dpkg-deb --contents "$package"
done

# The same files in both, the tarball's under its top directory and the
# package's under /usr.
deb_files=$( (dpkg-deb --contents "$deb"; dpkg-deb --contents "$view_deb") |
  awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)
tar_files=$(tar -tzvf "$tarball" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^[^/]*/||' | sort)
if [ "$deb_files" != "$tar_files" ]; then
  echo "The tarball and the Debian package differ:" >&2
  diff <(echo "$deb_files") <(echo "$tar_files") >&2 || true
  exit 1
fi

echo "== lintian"
said=$(lintian --fail-on error,warning --display-info "$deb" "$view_deb")
if [ -n "$said" ]; then
  echo "lintian on the packages:" >&2
  echo "$said" >&2
  exit 1
fi
echo "lintian: nothing to say"

echo "== reproducible"
scripts/reproducible_packages.sh

echo "== install"
for name in kstnlist kstnview; do
  if dpkg -s "$name" >/dev/null 2>&1; then
    echo "$name is installed already; this check needs a machine without it" >&2
    exit 1
  fi
done
remove_both() { dpkg -r kstnview kstnlist >/dev/null 2>&1 || true; }
dpkg -i "$deb"
trap remove_both EXIT
# kstnview's own package: installed apart, and its dependencies (the picture
# library) come with it, not with kstnlist.
if dpkg-deb --field "$deb" Depends | grep -q ansilove; then
  echo "kstnlist's package depends on the picture library" >&2
  exit 1
fi
dpkg -i "$view_deb"
view_first=$(/usr/bin/kstnview --version | head -n 1)
[ "$view_first" = "kstnview $version" ] ||
  { echo "kstnview --version says: $view_first" >&2; exit 1; }
echo "/usr/bin/kstnview --version: $view_first"
first=$(/usr/bin/kstnlist --version | head -n 1)
[ "$first" = "kstnlist $version" ] || { echo "--version says: $first" >&2; exit 1; }
echo "/usr/bin/kstnlist --version: $first"
if command -v man >/dev/null; then
  [ "$(man -w kstnlist)" = /usr/share/man/man1/kstnlist.1.gz ]
  MANWIDTH=80 man kstnlist 2>&1 | grep -qx "EXIT STATUS"
  echo "man kstnlist: found and rendered"
  [ "$(man -w kstnview)" = /usr/share/man/man1/kstnview.1.gz ]
  echo "man kstnview: found"
fi

echo "== the sample board through the installed program"
work=$(mktemp -d)
trap 'rm -rf "$work"; remove_both' EXIT
for board in installed built; do
  mkdir "$work/$board"
  "$build/make_sample_board" "$work/$board/USERS.DAT"
  cp sample/kstn.cfg "$work/$board/"
done
# One fixed date for both runs, since the ages depend on it: faketime's
# library itself, as the tests use it (the faketime command's semaphores can
# clash with ones left behind by earlier runs).
# The library keeps a semaphore and a shared memory segment in /dev/shm
# named with the pid of the process it is loaded into; they are removed
# after each run.
require_faketime
faked() {
  LD_PRELOAD="$faketime_library" FAKETIME="@1996-12-21 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    timeout 120 "$@" &
  local pid=$! status=0
  wait "$pid" || status=$?
  rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"
  return "$status"
}
(cd "$work/installed" && faked /usr/bin/kstnlist)
(cd "$work/built" && faked "$root/$build/kstnlist")
for listing in USERLIST.TXT USERLIST.COL; do
  cmp "$work/installed/$listing" "$work/built/$listing"
done
grep -a "Validated Users" "$work/installed/USERLIST.TXT"
# The installed kstnview makes the same web page as the built one.
(cd "$work/installed" && /usr/bin/kstnview --html -o userlist.html USERLIST.COL)
(cd "$work/built" && "$root/$build/kstnview" --html -o userlist.html USERLIST.COL)
cmp "$work/installed/userlist.html" "$work/built/userlist.html"
# The date did hold: a Harbor Master born in 1961 is 35 in December 1996.
grep -aq "Harbor Master .* Male, 35" "$work/installed/USERLIST.TXT"

echo "== remove"
dpkg -r kstnview kstnlist
for name in kstnlist kstnview; do
  if dpkg -s "$name" 2>/dev/null | grep -q '^Status: install ok installed'; then
    echo "$name is still installed" >&2
    exit 1
  fi
done
for path in /usr/bin/kstnlist /usr/share/man/man1/kstnlist.1.gz /usr/share/doc/kstnlist \
            /usr/bin/kstnview /usr/share/man/man1/kstnview.1.gz /usr/share/doc/kstnview; do
  [ ! -e "$path" ] || { echo "$path is left after dpkg -r" >&2; exit 1; }
done
echo "The package round trip passed."
