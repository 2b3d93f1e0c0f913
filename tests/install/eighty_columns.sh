#!/usr/bin/env bash
# The text the packages ship, as a terminal 80 columns wide shows it: no
# line of a text file wider than 80 characters (a CR of CR LF line ends not
# counted, a UTF-8 character one column), and the manual pages rendered at
# 80 columns, by man (MANWIDTH=80) and by groff as the Windows zip's text
# pages are, no wider either. Each line too wide is named with its width.
# Usage: eighty_columns.sh [--version VERSION] [--man PAGE]... [FILE]...
#   --version  fills in @PROJECT_VERSION@ of a file not yet configured
# Exits 77 (skipped) when man or groff is missing and a page is to be
# rendered, unless KSTN_REQUIRE_ALL_TESTS=1 makes that a failure.
set -euo pipefail

version=""
pages=()
files=()
while [ $# -gt 0 ]; do
  case $1 in
    --version) version=$2; shift 2 ;;
    --man) pages+=("$2"); shift 2 ;;
    *) files+=("$1"); shift ;;
  esac
done

failures=0
# too_wide NAME: the lines of standard input wider than 80 characters, as
# "NAME:LINE: N columns: TEXT", counted as failures (in this shell: its
# input is redirected, never piped).
too_wide() {
  local name=$1 said
  said=$(tr -d '\r' | LC_ALL=C.UTF-8 grep -n '^.\{81,\}' || true)
  [ -z "$said" ] && return 0
  while IFS= read -r line; do
    local number=${line%%:*} text=${line#*:}
    echo "$name:$number: $(LC_ALL=C.UTF-8 wc -m <<<"$text" | awk '{ print $1 - 1 }')" \
         "columns: $text" >&2
    failures=$((failures + 1))
  done <<<"$said"
}

for file in "${files[@]}"; do
  [ -s "$file" ] || { echo "$file: missing or empty" >&2; failures=$((failures + 1)); continue; }
  if [ -n "$version" ]; then
    too_wide "$file" < <(sed "s/@PROJECT_VERSION@/$version/g" "$file")
  else
    too_wide "$file" <"$file"
  fi
done

if [ ${#pages[@]} -gt 0 ]; then
  for tool in man groff col; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: the manual pages are not rendered" >&2
      [ "${KSTN_REQUIRE_ALL_TESTS:-0}" = 1 ] && exit 1
      exit 77
    fi
  done
fi
for page in "${pages[@]}"; do
  # In the C locale both render plain ASCII: a byte is a column.
  too_wide "man -l $page" < <(LC_ALL=C MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" |
                              col -bx)
  too_wide "groff $page" < <(LC_ALL=C groff -man -Tascii -P-cbou "$page" | col -bx)
done

if [ "$failures" -ne 0 ]; then
  echo "$failures line(s) wider than 80 columns" >&2
  exit 1
fi
echo "${#files[@]} file(s) and ${#pages[@]} manual page(s): 80 columns at most"
