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
#     byte-identical to those of the program in the build tree; the
#     README's sample lines run as they stand on the installed sample
#     board; the nightly run's units checked by systemd-analyze, and its
#     crontab line's command run on the sample board;
#  4. dpkg -r, and nothing of the package is left.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # faketime_library, readme_lines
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
# package's under /usr; but for the lintian override, which is the .deb's
# alone (a whole install, as the tarball's, leaves it out).
deb_files=$( (dpkg-deb --contents "$deb"; dpkg-deb --contents "$view_deb") |
  awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | grep -vx 'share/lintian/overrides/kstnlist' |
  sort)
# Read whole before it is searched: grep -q would end the pipe early.
deb_contents=$(dpkg-deb --contents "$deb")
if ! grep -q '\./usr/share/lintian/overrides/kstnlist$' <<<"$deb_contents"; then
  echo "The Debian package has no lintian override" >&2
  exit 1
fi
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

echo "== the README's sample lines on the installed sample board"
examples=/usr/share/doc/kstnlist/examples
mkdir "$work/home"
(cd "$work/home" && HOME="$work/home" bash -e -c "$(readme_lines 'sample lines')") \
  >"$work/sample-lines.out"
grep -aq "29 Validated Users" "$work/home/sample/USERLIST.TXT"
cmp "$work/home/sample/USERS.DAT" "$work/installed/USERS.DAT"
grep -q "The Complete User Listing For Starlight Harbor BBS" "$work/sample-lines.out"
echo "the sample lines: both listings, and the colour one shown"

echo "== the nightly run"
systemd-analyze verify "$examples/kstnlist-nightly.service" "$examples/kstnlist-nightly.timer"
echo "systemd-analyze verify: the units are sound"
# The crontab line's command, as cron runs it (sh, cron's PATH), on the
# sample board laid out as the example kstn.cfg says; the board's folder
# and the web server's moved into the work directory.
night="$work/night"
mkdir -p "$night/srv/bbs/data" "$night/srv/bbs/text" "$night/var/www/html"
moved() { sed -e "s|/srv/bbs|$night/srv/bbs|g" -e "s|/var/www/html|$night/var/www/html|g"; }
moved <"$examples/kstn.cfg" >"$night/srv/bbs/kstn.cfg"
cp "$examples/sample/USERS.DAT" "$night/srv/bbs/data/"
moved <"$examples/kstnlist-nightly.sh" >"$night/srv/bbs/kstnlist-nightly.sh"
command=$(grep -v '^#' "$examples/kstnlist-nightly.crontab" | cut -d' ' -f6- | moved)
echo "the crontab line's command: $command"
(cd / && env -i PATH=/usr/bin:/bin HOME="$work/home" SHELL=/bin/sh /bin/sh -c "$command")
# The three outputs: the listings, the ANSI file and the web page, the same
# bytes as the built kstnview makes of the listing.
text="$night/srv/bbs/text"
grep -aq "29 Validated Users" "$text/USERLIST.TXT"
"$build/kstnview" --ansi -o "$work/expected.ans" "$text/USERLIST.COL"
"$build/kstnview" --html -o "$work/expected.html" "$text/USERLIST.COL"
cmp "$text/USERLIST.ANS" "$work/expected.ans"
cmp "$night/var/www/html/USERLIST.html" "$work/expected.html"
echo "the crontab line: USERLIST.COL, USERLIST.ANS and USERLIST.html"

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
