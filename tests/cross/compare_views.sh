#!/usr/bin/env bash
# Runs a cross-built kstnview (through its emulator: Wine, qemu) and the
# native build on the sample board's colour listing, in every form it has,
# and compares exit status, standard output and the files written byte for
# byte.
#
# Usage: compare_views.sh WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM [EMULATOR...]
#   NATIVE_BUILD_DIR: a native build of this tree (it has kstnlist, kstnview
#   and make_sample_board).
# The listing is made once, by the native kstnlist at a faked date; its
# modification time is then set to a fixed day, since the SAUCE record of
# the ANSI form carries it. Both programs run at the same faked date (the
# ANSI form of standard input carries today's) with file times left real
# (NO_FAKE_STAT), so that they read the date that was set.
set -uo pipefail

. "$(dirname "$0")/common.sh"
read_arguments 4 "$@"
require_faketime

rm -rf "$work"
mkdir -p "$work/listing"
"$native/make_sample_board" "$work/listing/USERS.DAT" >/dev/null || exit 1
cp "$source_dir/sample/kstn.cfg" "$work/listing/kstn.cfg"
(cd "$work/listing" && faked "$native/kstnlist" </dev/null >/dev/null) || {
  echo "the native kstnlist failed on the sample board" >&2
  exit 1
}
# Another day than the faked one: a cross build that took today's date
# instead of the file's would differ in the SAUCE date (the stdin case is
# the one that carries today's).
TZ=UTC touch -d "1995-11-04 18:30:00" "$work/listing/USERLIST.COL"
# Blinking ANSI art, for the animated picture.
printf '\033[0;33;44mSteady \033[5;31;42mBLINK\033[0;5;1;36m\315\316\333\033[0m\r\n' \
  >"$work/listing/BLINK.ANS"
if [ "$(TZ=UTC date -r "$work/listing/USERLIST.COL" +%F)" != 1995-11-04 ]; then
  echo "could not set the listing's modification date" >&2
  exit 1
fi

# The cases: name, then kstnview's arguments. A case reads the listing from
# standard input when its name ends in -stdin; -o writes OUT in the run's
# directory.
cases=(
  "terminal-colour|--colour=always USERLIST.COL"
  "terminal-plain|--colour=never USERLIST.COL"
  "text|--text USERLIST.COL"
  "ansi|--ansi --title Starlight-Harbor-Users USERLIST.COL"
  "ansi-own-title|--ansi USERLIST.COL"
  "html|--html --title Starlight-Harbor-Users USERLIST.COL"
  "html-nine|--html --cell-width 9 USERLIST.COL"
  "ansi-file|--ansi --title Starlight-Harbor-Users -o OUT USERLIST.COL"
  "html-file|--html -o OUT USERLIST.COL"
  "text-file|--text -o OUT USERLIST.COL"
  "terminal-file|--colour=always -o OUT USERLIST.COL"
  "ansi-stdin|--ansi -"
  "text-stdin|--text"
  "missing-input|--text NO-SUCH.COL"
  "output-is-directory|--html -o OUT USERLIST.COL"
  "text-dash|--text -o - USERLIST.COL"
  "long-name|--text -o LONG USERLIST.COL"
  "lines|--text --lines 3-9 USERLIST.COL"
  "lines-ansi|--ansi --lines=5- USERLIST.COL"
  "lines-past-end|--text --lines 999- USERLIST.COL"
  "at-the-limit|--text LIMIT.COL"
  "past-the-limit|--text PAST.COL"
  "past-the-limit-stdin|--text"
)
# LONG: the longest name Linux takes, 255 bytes, which leaves a temporary
# no room to be longer. (Wine takes it too, whatever the length of the
# whole path; Windows itself would want that within MAX_PATH.)
printf -v long_name '%255s' ''
long_name=${long_name// /n}
# The picture where both builds draw it (a build without libansilove says
# so in its --help).
has_png() {
  (faked "$@" --help 2>/dev/null || true) | grep -q -- '--png .*(to -o OUT'
}
if has_png "$native/kstnview" && has_png "${emulator[@]}" "$program"; then
  cases+=("png-file|--png -o OUT USERLIST.COL" "apng-file|--apng -o OUT BLINK.ANS")
else
  echo "(no --png case: a build without libansilove)"
fi

# One run in a copy of the listing: status and standard output beside it.
run() {
  local where=$1 input=$2
  shift 2
  (
    cd "$where" || exit 1
    faked "$@" <"$input" >"../$(basename "$where").stdout" 2>"../$(basename "$where").stderr"
    echo $? >"../$(basename "$where").status"
  )
}

failures=0
printf '%-20s %6s %6s %8s  %s\n' case native cross bytes result
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a arguments <<<"${entry#*|}"
  # A title with blanks would not survive the word split above.
  arguments=("${arguments[@]//Starlight-Harbor-Users/Starlight Harbor Users}")
  arguments=("${arguments[@]/#LONG/$long_name}")
  input=/dev/null
  [[ $name == *-stdin ]] && input=USERLIST.COL
  [ "$name" = past-the-limit-stdin ] && input=PAST.COL
  for side in native cross; do
    mkdir -p "$work/$side"
    rm -rf "${work:?}/$side/$name"
    cp -a "$work/listing" "$work/$side/$name"
    # Refused, and nothing may be left beside it (no temporary).
    [ "$name" = output-is-directory ] && mkdir "$work/$side/$name/OUT"
    # 64 MiB is the most kstnview reads; one byte more is refused.
    if [ "$name" = at-the-limit ]; then
      head -c 67108864 /dev/zero | tr '\0' x >"$work/$side/$name/LIMIT.COL"
    fi
    if [[ $name == past-the-limit* ]]; then
      head -c 67108865 /dev/zero | tr '\0' x >"$work/$side/$name/PAST.COL"
    fi
  done
  run "$work/native/$name" "$input" "$native/kstnview" "${arguments[@]}"
  run "$work/cross/$name" "$input" "${emulator[@]}" "$program" "${arguments[@]}"
  expected=0
  case $name in
    missing-input | output-is-directory | lines-past-end | past-the-limit*) expected=1 ;;
  esac
  compare_case "$name" "$expected"
  # Alike is not enough: a form must write something, a refusal must say why.
  if [ "$result" = same ]; then
    if [ "$expected" = 0 ] && [ ! -s "$work/native/$name.stdout" ] &&
       [ ! -s "$work/native/$name/OUT" ] && [ ! -s "$work/native/$name/$long_name" ]; then
      result="no output at all"
    elif [ "$expected" = 1 ] && [ ! -s "$work/cross/$name.stderr" ]; then
      result="no message on standard error"
    fi
  fi
  bytes=$(stat -c %s "$work/native/$name.stdout")
  [ -f "$work/native/$name/OUT" ] && bytes=$((bytes + $(stat -c %s "$work/native/$name/OUT")))
  printf '%-20s %6s %6s %8s  %s\n' "$name" "$native_status" "$cross_status" "$bytes" "$result"
  tally "$name"
done
end_comparison form
