#!/usr/bin/env bash
# kstnlist.exe with its standard streams on the board's own files, under
# Wine: the user file on standard input with a listing path naming it (in
# any spelling Windows takes for it), the plain listing or a failure message
# sent to a standard output on the user file or kstn.cfg, a stop while
# kstn.cfg is read, and names that Windows refuses. The streams are opened
# by the shell here, so that the program inherits them as a Windows program
# does from its parent (Wine's inherited handles are the ones its older
# identity call cannot describe), and by cmd for some cases, whose handles
# Windows opens itself.
#
# Usage: guarded_streams.sh WORK_DIR NATIVE_BUILD_DIR SOURCE_DIR PROGRAM EMULATOR...
#   NATIVE_BUILD_DIR: a native build of this tree (it has make_sample_board).
# Every case checks the exit status, standard output (unless it is on a
# file), that kstn.cfg and the user file are byte for byte as before (or, in
# the cases that say so, what the message did to them), and which listings
# exist afterwards.
set -uo pipefail

. "$(dirname "$0")/common.sh"
read_arguments 5 "$@"
require_faketime

rm -rf "$work"
mkdir -p "$work"
"$native/make_sample_board" "$work/USERS.DAT" >/dev/null || exit 1
head -c 256 "$work/USERS.DAT" >"$work/SHORT.DAT"

failures=0
notes=""
fail() {
  notes+="  $*"$'\n'
  failures=$((failures + 1))
}

# kstn.cfg from lines 3 to 5 (the board's name and list mode fixed).
config() { printf 'Guarded Board\r\n0\r\n%s\r\n%s\r\n%s\r\n' "$1" "$2" "$3"; }

# check NAME STATUS STDOUT REDIRECTIONS [how=shell|cmd] [after=same|message]
#         [absent=FILES] [present=FILES]
# with kstn.cfg already in $work/NAME. REDIRECTIONS are applied by the shell
# (how=shell) or by cmd (how=cmd). STDOUT is what standard output holds, "-"
# when it is on a file. after=message: standard output is on the user file,
# which then starts with the failure message (STDOUT) and is otherwise as
# before.
check() {
  local name=$1 status=$2 expected_stdout=$3 redirections=$4
  shift 4
  local how=shell after=same absent="" present=""
  local option
  for option in "$@"; do
    case $option in
      how=*) how=${option#how=} ;;
      after=*) after=${option#after=} ;;
      absent=*) absent=${option#absent=} ;;
      present=*) present=${option#present=} ;;
    esac
  done
  local dir="$work/$name"
  cp "$work/USERS.DAT" "$work/SHORT.DAT" "$dir/"
  local config_before=""
  [ -f "$dir/kstn.cfg" ] && config_before=$(od -An -c "$dir/kstn.cfg")
  (
    cd "$dir" || exit 1
    if [ "$how" = cmd ]; then
      cp "$program" kstnlist.exe
      faked "${emulator[@]}" cmd /c "kstnlist.exe $redirections" </dev/null \
        >"../$name.stdout" 2>"../$name.stderr"
    else
      eval "faked \"\${emulator[@]}\" \"\$program\" </dev/null >\"../$name.stdout\" \
              2>\"../$name.stderr\" $redirections"
    fi
    echo $? >"../$name.status"
  )
  local got_status result=ok
  got_status=$(cat "$work/$name.status")
  local before_failures=$failures
  [ "$got_status" = "$status" ] || fail "status $got_status, not $status"
  if [ "$expected_stdout" != - ] && [ "$after" != message ] &&
      ! cmp -s "$work/$name.stdout" <(printf '%s' "$expected_stdout"); then
    fail "standard output: $(od -An -c "$work/$name.stdout" | head -3 | tr -s ' \n' ' ')"
  fi
  if [ "$after" = message ]; then
    cmp -s "$dir/USERS.DAT" <(printf '%s' "$expected_stdout"
                              tail -c +$((${#expected_stdout} + 1)) "$work/USERS.DAT") ||
      fail "USERS.DAT is not the message over the start of the user file"
  else
    cmp -s "$dir/USERS.DAT" "$work/USERS.DAT" || fail "USERS.DAT was changed"
  fi
  cmp -s "$dir/SHORT.DAT" "$work/SHORT.DAT" || fail "SHORT.DAT was changed"
  if [ -n "$config_before" ] && [ "$(od -An -c "$dir/kstn.cfg")" != "$config_before" ]; then
    fail "kstn.cfg was changed: $(od -An -c "$dir/kstn.cfg" | head -3 | tr -s ' \n' ' ')"
  fi
  local file
  for file in $absent; do [ -e "$dir/$file" ] && fail "$file was created"; done
  for file in $present; do [ -e "$dir/$file" ] || fail "$file was not created"; done
  [ "$failures" -eq "$before_failures" ] || result=FAILED
  printf '%-44s %6s  %s\n' "$name" "$got_status" "$result"
  printf '%s' "$notes"
  notes=""
}

# case NAME LINE3 LINE4 LINE5: a case directory with that kstn.cfg.
case_dir() {
  mkdir -p "$work/$1"
  config "$2" "$3" "$4" >"$work/$1/kstn.cfg"
}

refused_plain=$'Runtime error 005 at 0003:0042.\r\n'
refused_colour=$'Runtime error 005 at 0003:0079.\r\n'

printf '%-44s %6s  %s\n' case status result

# The user file on standard input; a listing path naming it, as Windows
# takes it: in any case, with .\ in front.
for spelling in USERS.DAT users.dat '.\USERS.DAT' './Users.Dat'; do
  name="stdin-user-file-plain-${spelling//[^A-Za-z]/_}"
  case_dir "$name" "" "$spelling" C.COL
  check "$name" 5 "$refused_plain" '<USERS.DAT' absent=C.COL
done
case_dir stdin-read-write-plain "" USERS.DAT C.COL
check stdin-read-write-plain 5 "$refused_plain" '<>USERS.DAT' absent=C.COL
case_dir stdin-user-file-colour "" P users.dat
check stdin-user-file-colour 5 "$refused_colour" '<USERS.DAT' present=P
case_dir stdin-by-cmd-plain "" users.dat C.COL
check stdin-by-cmd-plain 5 "$refused_plain" '<USERS.DAT' how=cmd absent=C.COL
case_dir stdin-other-listing "" P C.COL
check stdin-other-listing 0 "" '<USERS.DAT' present='P C.COL'

# The plain listing to a standard output on the user file or kstn.cfg.
case_dir stdout-read-write-user-file USERS.DAT "" C.COL
check stdout-read-write-user-file 5 - '1<>USERS.DAT' absent=C.COL
case_dir stdout-on-user-file-other-spelling users.dat "" C.COL
check stdout-on-user-file-other-spelling 5 - '1<>USERS.DAT' absent=C.COL
case_dir stdout-append-kstn-cfg USERS.DAT "" C.COL
check stdout-append-kstn-cfg 5 - '>>kstn.cfg' absent=C.COL
case_dir stdout-read-write-kstn-cfg USERS.DAT "" C.COL
check stdout-read-write-kstn-cfg 5 - '1<>kstn.cfg' absent=C.COL
case_dir stdout-by-cmd-kstn-cfg USERS.DAT "" C.COL
check stdout-by-cmd-kstn-cfg 5 - '1>>kstn.cfg' how=cmd absent=C.COL
case_dir stdout-on-user-file-from-stdin "" "" C.COL
check stdout-on-user-file-from-stdin 5 - '<USERS.DAT 1<>USERS.DAT' absent=C.COL
# A standard output on a file of no concern to the board takes the listing.
case_dir stdout-other-file USERS.DAT "" C.COL
check stdout-other-file 0 - '>OUT.TXT' present='OUT.TXT C.COL'
case_dir stdout-other-file-reference USERS.DAT OUT.TXT C.COL
check stdout-other-file-reference 0 "" '' present='OUT.TXT C.COL'
if ! cmp -s "$work/stdout-other-file/OUT.TXT" "$work/stdout-other-file-reference/OUT.TXT"; then
  echo "  the listing on standard output is not the listing written to a file"
  failures=$((failures + 1))
fi

# Both listings on one disk file, in any spelling Windows takes for it, or
# a standard output on the file the other line names: they would write their
# blocks over each other. Refused as the colour listing is created; the
# plain one stays created and empty (on a standard output, it holds the
# message). Sharing standard output, or the null device, is meant.
index=0
for spelling in OUT.TXT out.txt '.\OUT.TXT' './Out.Txt' 'OUT.TXT.' 'OUT.TXT ' 'sub\..\OUT.TXT'; do
  index=$((index + 1))
  name="two-listings-one-file-$index"
  case_dir "$name" USERS.DAT OUT.TXT "$spelling"
  mkdir -p "$work/$name/sub"
  check "$name" 5 "$refused_colour" '' present=OUT.TXT
  if [ -s "$work/$name/OUT.TXT" ]; then
    echo "  OUT.TXT is not empty"
    failures=$((failures + 1))
  fi
done
case_dir two-listings-stdout-and-colour USERS.DAT "" OUT.TXT
check two-listings-stdout-and-colour 5 - '>OUT.TXT' present=OUT.TXT
case_dir two-listings-plain-and-stdout USERS.DAT OUT.TXT ""
check two-listings-plain-and-stdout 5 - '>OUT.TXT' present=OUT.TXT
for name in two-listings-stdout-and-colour two-listings-plain-and-stdout; do
  if ! cmp -s "$work/$name/OUT.TXT" <(printf '%s' "$refused_colour"); then
    echo "  $name: OUT.TXT does not hold the message alone"
    failures=$((failures + 1))
  fi
done
case_dir two-listings-both-stdout USERS.DAT "" ""
check two-listings-both-stdout 0 - '>OUT.TXT' present=OUT.TXT
case_dir two-listings-both-nul USERS.DAT NUL NUL
check two-listings-both-nul 0 "" ''

# A failure message is not written into the user file or kstn.cfg.
for target in '1<>USERS.DAT' '>>kstn.cfg' '1<>kstn.cfg'; do
  name="message-3-${target//[^A-Za-z]/_}"
  case_dir "$name" USERS.DAT P 'nodir\C.COL'
  check "$name" 3 - "$target" present=P
done
case_dir message-100-kstn-cfg "" P C.COL
check message-100-kstn-cfg 100 - '1<>kstn.cfg' present=P
case_dir message-100-user-file-from-stdin "" P C.COL
check message-100-user-file-from-stdin 100 - '<SHORT.DAT 1<>SHORT.DAT' present=P
case_dir message-3-by-cmd USERS.DAT P 'nodir\C.COL'
check message-3-by-cmd 3 - '1>>kstn.cfg' how=cmd present=P

# A stop while kstn.cfg is read: the user file is not known yet, so a
# standard output on it takes the message; kstn.cfg itself is guarded.
bad_number=$'X\r\nbad\r\nUSERS.DAT\r\nP\r\nC\r\n'
for name in early-106-on-user-file early-106-on-kstn-cfg early-106-appending-kstn-cfg; do
  mkdir -p "$work/$name"
  printf '%s' "$bad_number" >"$work/$name/kstn.cfg"
done
check early-106-on-user-file 106 $'Runtime error 106 at 0001:0097.\r\n' '1<>USERS.DAT' \
  after=message absent=P
check early-106-on-kstn-cfg 106 - '1<>kstn.cfg' absent=P
check early-106-appending-kstn-cfg 106 - '>>kstn.cfg' absent=P
mkdir -p "$work/early-2-no-kstn-cfg"
check early-2-no-kstn-cfg 2 $'Runtime error 002 at 0001:0024.\r\n' '1<>USERS.DAT' \
  after=message absent=P

# Names Windows refuses: numbered as a missing file (2) or, when a folder
# on the path is missing, a missing path (3), as on Linux.
refused_names=(
  'a|b.col:2' 'a<b.col:2' 'a>b.col:2' 'a"b.col:2' 'a?b.col:2' 'a*b.col:2'
  'nodir\a|b.col:3' 'nodir\a?b.col:3' 'nodir/a*b.col:3' 'no|dir\C.COL:3'
)
index=0
for row in "${refused_names[@]}"; do
  path=${row%:*} number=${row##*:}
  index=$((index + 1))
  case_dir "refused-name-colour-$index" USERS.DAT P "$path"
  check "refused-name-colour-$index" "$number" "Runtime error 00$number at 0003:0079."$'\r\n' '' \
    present=P
  case_dir "refused-name-user-file-$index" "$path" P C.COL
  check "refused-name-user-file-$index" "$number" \
    "Runtime error 00$number at 0002:0031."$'\r\n' '' \
    absent=P
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the runs are in $work" >&2
  exit 1
fi
echo "Every case as expected."
