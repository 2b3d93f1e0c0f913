#!/usr/bin/env bash
# Checks that Windows programs need only DLLs that come with Windows itself:
# a sysop unzips them beside the board and runs them, with no runtime to
# install.
# Usage: check_system_dlls.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
status=0
for program in "$@"; do
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ws2_32.dll | shell32.dll) ;;
      *)
        echo "$(basename "$program") needs $dll, which Windows does not have" >&2
        status=1
        ;;
    esac
  done < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  names=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ') || true
  echo "$(basename "$program"): $names"
done
exit $status
