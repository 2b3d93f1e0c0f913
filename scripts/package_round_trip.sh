#!/usr/bin/env bash
# The packages of a release build (build/release, from the release preset),
# made and tried as a sysop would use them. Needs root: the Debian package
# is installed with dpkg -i and removed again at the end.
#  1. cpack -G DEB and cpack -G TGZ; the tarball holds the same tree;
#  2. lintian: nothing at all to say, with no tag overridden; the same
#     commit built twice elsewhere, and from the bare source, gives the same
#     packages (scripts/reproducible_packages.sh);
#  3. dpkg -i; /usr/bin/kstnlist --version, the man page through man; the
#     sample board through the installed program, whose listings must be
#     byte-identical to those of the program in the build tree; the
#     README's sample lines run as they stand on the installed sample
#     board; the README's nightly steps as they stand, on a machine
#     without the board's user and folder: the board made, each way of
#     running it every night set up (the units checked by systemd-analyze)
#     and run as the board's user, then undone, leaving nothing;
#  4. dpkg -r, and nothing of the package is left.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # faketime_library, readme_lines
scripts/install_deps.sh --packages
root=$(pwd)

build=build/release
version=$(build_version "$build")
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

echo "== the README's sample lines on the installed sample board"
examples=/usr/share/doc/kstnlist/examples
mkdir "$work/home"
(cd "$work/home" && HOME="$work/home" bash -e -c "$(readme_lines 'sample lines')") \
  >"$work/sample-lines.out"
grep -aq "29 Validated Users" "$work/home/sample/USERLIST.TXT"
cmp "$work/home/sample/USERS.DAT" "$work/installed/USERS.DAT"
grep -q "The Complete User Listing For Starlight Harbor BBS" "$work/sample-lines.out"
echo "the sample lines: both listings, and the colour one shown"

echo "== the nightly run, as the README's steps make it from nothing"
# The README's lines for a board in /srv/bbs run by the user bbs, run as
# they stand on a machine with neither, then each way of running it every
# night and its undoing. Lines that need a running systemd are left out
# where it does not run (a container); the service's commands are then run
# as the service would: in its folder, as its user, through runuser.
if id -u bbs >/dev/null 2>&1 || [ -e /srv/bbs ]; then
  echo "the user bbs or /srv/bbs exists: this check needs a machine without them" >&2
  exit 1
fi
if [ -e /var/spool/cron/crontabs/bbs ] ||
   compgen -G '/etc/systemd/system/kstnlist-nightly*' >/dev/null ||
   [ -e /etc/systemd/system/timers.target.wants/kstnlist-nightly.timer ]; then
  echo "a nightly run of kstnlist is set up already: this check needs a machine without it" >&2
  exit 1
fi
web_made="" web_before=""
if [ ! -e /var/www ]; then web_made=/var/www
elif [ ! -e /var/www/html ]; then web_made=/var/www/html
else web_before=$(stat -c '%g %a' /var/www/html)
fi
# What the steps made is removed again, whatever happens: the board, its
# user, the web folder (or its group and mode put back), and what the undo
# steps should have removed.
remove_board() {
  crontab -u bbs -r >/dev/null 2>&1 || true
  rm -rf /etc/systemd/system/kstnlist-nightly.service /etc/systemd/system/kstnlist-nightly.timer \
         /etc/systemd/system/kstnlist-nightly.service.d \
         /etc/systemd/system/timers.target.wants/kstnlist-nightly.timer /srv/bbs
  if [ -n "$web_made" ]; then rm -rf "$web_made"
  elif [ -n "$web_before" ]; then
    chgrp "${web_before% *}" /var/www/html
    chmod "${web_before#* }" /var/www/html
  fi
  if id -u bbs >/dev/null 2>&1; then userdel bbs; fi
}
trap 'remove_board; rm -rf "$work"; remove_both' EXIT
systemd_runs() { [ -d /run/systemd/system ]; }
# readme_steps NAME: the README's block NAME run by bash -e in an empty
# folder, the lines that need a running systemd left out where it does
# not run.
readme_steps() {
  local lines
  lines=$(readme_lines "$1")
  [ -n "$lines" ] || { echo "the README has no block '$1'" >&2; return 1; }
  if ! systemd_runs; then
    lines=$(grep -Ev '^systemctl (start|stop|daemon-reload)( |$)' <<<"$lines")
  fi
  echo "-- the README's $1"
  (cd "$work/home" && bash -e -c "$lines")
}
# outputs_made: the listings, the ANSI file and the web page the night
# makes, the same bytes as the built kstnview makes of the listing, and
# owned by the board's user; then removed for the next way.
outputs_made() {
  local text=/srv/bbs/text page=/var/www/html/USERLIST.html
  grep -aq "29 Validated Users" "$text/USERLIST.TXT"
  "$build/kstnview" --ansi -o "$work/expected.ans" "$text/USERLIST.COL"
  "$build/kstnview" --html -o "$work/expected.html" "$text/USERLIST.COL"
  cmp "$text/USERLIST.ANS" "$work/expected.ans"
  cmp "$page" "$work/expected.html"
  for file in "$text"/USERLIST.* "$page"; do
    [ "$(stat -c %U "$file")" = bbs ] || { echo "$file is not the board user's" >&2; return 1; }
  done
  rm -f "$text"/USERLIST.* "$page"
}
# nothing_left: no unit, timer link, crontab or script of the nightly run.
nothing_left() {
  local left
  left=$(find /etc/systemd /var/spool/cron /srv/bbs -name 'kstnlist-nightly*' 2>/dev/null;
         [ ! -e /var/spool/cron/crontabs/bbs ] || echo /var/spool/cron/crontabs/bbs)
  [ -z "$left" ] || { echo "left after the README's undo steps: $left" >&2; return 1; }
}

readme_steps 'board lines'
[ "$(stat -c %U /srv/bbs/data/USERS.DAT)" = bbs ]
cmp /srv/bbs/kstn.cfg "$examples/kstn.cfg"
# Run again on the board they made, the lines change nothing: a kstn.cfg
# the sysop edited and the user file stay as they are.
printf 'Quiet Harbor BBS\r\n' | cat - <(tail -n +2 /srv/bbs/kstn.cfg) >"$work/edited.cfg"
cp "$work/edited.cfg" /srv/bbs/kstn.cfg
readme_steps 'board lines'
cmp /srv/bbs/kstn.cfg "$work/edited.cfg"
cp "$examples/kstn.cfg" /srv/bbs/kstn.cfg
echo "the board lines: the user, the folders, kstn.cfg, the user file and the check"

readme_steps 'systemd lines'
[ -L /etc/systemd/system/timers.target.wants/kstnlist-nightly.timer ] ||
  { echo "the timer is not enabled" >&2; exit 1; }
service=/etc/systemd/system/kstnlist-nightly.service
user=$(sed -n 's/^User=//p' "$service")
folder=$(sed -n 's/^WorkingDirectory=//p' "$service")
commands=$(sed -e ':joined' -e '/\\$/{N;s/\\\n */ /;b joined' -e '}' "$service" |
  sed -n 's/^ExecStart=//p')
[ "$(wc -l <<<"$commands")" -eq 4 ] || { echo "the service's commands: $commands" >&2; exit 1; }
while IFS= read -r command; do
  read -r -a words <<<"$command"
  (cd "$folder" && runuser -u "$user" -- "${words[@]}" </dev/null) ||
    { echo "the service's '$command' as $user ended with status $?" >&2; exit 1; }
done <<<"$commands"
outputs_made
echo "the systemd lines: the timer enabled; the service's commands as $user, each with status 0"
readme_steps 'systemd undo lines'
nothing_left
echo "the systemd undo lines: nothing of the timer and the service is left"

readme_steps 'cron lines'
crontab -u bbs -l | grep -v '^#' >"$work/crontab"
command=$(cut -d' ' -f6- "$work/crontab")
echo "the crontab line's command: $command"
# As cron runs it: the user's, from /, with sh and cron's PATH.
(cd / && runuser -u bbs -- env -i PATH=/usr/bin:/bin HOME=/srv/bbs SHELL=/bin/sh \
          /bin/sh -c "$command" </dev/null)
outputs_made
echo "the cron lines: the crontab line's command as bbs, with status 0"
readme_steps 'cron undo lines'
nothing_left
echo "the cron undo lines: neither the crontab nor the script is left"
remove_board
trap 'rm -rf "$work"; remove_both' EXIT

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
