#!/usr/bin/env bash
# Remakes kstnview's golden files in tests/viewer/golden from a build: the
# sample board's colour listing, made by the real kstnlist on a fixed date,
# and each form of it made by the real kstnview. Look at the results (the
# picture, the page in a browser, the text on a terminal) before committing
# them.
# Usage: tests/viewer/make_goldens.sh [BUILD_DIR]   (default: build/dev, the
#        dev preset's build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build/dev}" && pwd)"
golden=tests/viewer/golden
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The date of the listing and of the input file's change. Written beside
# the goldens, where the golden test reads it: the one place it is typed.
date='1996-12-22 12:00:00'
printf '%s\n' "$date" >"$golden/DATE"
"$build/make_sample_board" "$work/USERS.DAT"
cp sample/kstn.cfg "$work/kstn.cfg"
(cd "$work" && TZ=UTC faketime "$date" "$build/kstnlist")
cp "$work/USERLIST.COL" "$golden/USERLIST.COL"
touch -d "$date UTC" "$work/USERLIST.COL"

view() { TZ=UTC "$build/kstnview" "$@" "$work/USERLIST.COL"; }
view --ansi >"$golden/USERLIST.ANS"
view --html >"$golden/USERLIST.html"
view --text >"$golden/USERLIST.txt"
view --colour=always >"$golden/USERLIST.term"
view --png -o "$golden/USERLIST.png"
ls -l "$golden"
