#!/usr/bin/env bash
# Ends the Wine server of a prefix, once its last program has run, and
# removes the directory of its socket in the temporary directory, so that
# nothing of Wine outlives the tests. Wine names that directory in the
# prefix's file `wineserver` and makes it again when it next starts.
#
# Usage: end_wineserver.sh WINESERVER PREFIX
set -uo pipefail

server=$1
prefix=$2
# --kill fails when the server has already ended by itself.
WINEPREFIX=$prefix timeout 60 "$server" --kill 2>/dev/null
WINEPREFIX=$prefix timeout 60 "$server" --wait 2>/dev/null
if [ -r "$prefix/wineserver" ]; then
  name=$(head -n 1 "$prefix/wineserver")
  if [[ $name =~ ^wine-[A-Za-z0-9]+$ ]]; then
    rm -rf "${TMPDIR:-/tmp}/$name"
  fi
fi
exit 0
