#!/usr/bin/env bash
# Checks the built man page with one tool; exits 77 (skipped) when that tool
# is not installed (Debian packages groff-base, mandoc, man-db), or fails
# when every test must run (KSTN_REQUIRE_ALL_TESTS=1 in the environment).
# Usage: man_page_test.sh groff|mandoc|man MAN_PAGE [SECTION...]
# (man: the sections the rendered page must show)
set -euo pipefail

tool=$1
page=$2
shift 2
sections=("$@")

missing() {
  echo "$1 is not installed"
  [ "${KSTN_REQUIRE_ALL_TESTS:-0}" = 1 ] && exit 1
  exit 77
}

case "$tool" in
  groff)
    command -v groff >/dev/null || missing groff
    # -ww: every warning; any output at all is a fault.
    messages=$(groff -man -ww -z "$page" 2>&1)
    ;;
  mandoc)
    command -v mandoc >/dev/null || missing mandoc
    messages=$(mandoc -T lint -W style "$page" 2>&1) || true
    ;;
  man)
    command -v man >/dev/null || missing man
    # Renders as a user sees it, with every section the page promises.
    errors=$(mktemp)
    rendered=$(MANWIDTH=80 man -l "$page" 2>"$errors") || true
    messages=$(cat "$errors")
    rm -f "$errors"
    for section in "${sections[@]}"; do
      grep -qx "$section" <<<"$rendered" ||
        messages+=$'\n'"no section $section in the rendered page"
    done
    ;;
  *)
    echo "unknown tool $tool" >&2
    exit 2
    ;;
esac

if [ -n "$messages" ]; then
  echo "$tool on $page:"
  echo "$messages"
  exit 1
fi
echo "$tool: no complaint about $page"
