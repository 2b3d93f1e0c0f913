#!/usr/bin/env bash
# Checks that every C and C++ file follows .clang-format, as clang-format 14
# (Debian 12's) lays it out, and that no line of code, build file or script
# is longer than 100 columns. Prints what differs and fails; changes nothing.
# To apply the layout: clang-format-14 -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh --format
mapfile -t sources < <(git ls-files '*.cc' '*.h' '*.c')
clang-format-14 --dry-run -Werror "${sources[@]}"

mapfile -t texts < <(git ls-files '*.cc' '*.h' '*.c' '*.in' '*CMakeLists.txt' '*.cmake' '*.sh')
# Columns are characters, not bytes: a box-drawing glyph in a comment is
# three bytes of UTF-8 and one column.
long=$(perl -CSD -ne 'chomp; print "$ARGV:$.: ", length, " columns\n" if length > 100;
                       close ARGV if eof' "${texts[@]}")
if [ -n "$long" ]; then
  echo "Lines over 100 columns:" >&2
  echo "$long" >&2
  exit 1
fi
echo "The layout is kept: ${#sources[@]} sources, ${#texts[@]} files within 100 columns."
