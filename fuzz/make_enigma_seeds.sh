#!/bin/bash
# Remakes the seeds of enigma_base_fuzzer: small ENiGMA½ databases written
# by SQLite itself (tests/support/enigma_base.py), checkpointed and with
# their rows only in the WAL, each as the target reads its input (the
# database's length in 4 bytes big-endian, the database, the WAL). A WAL's
# salts are random, so a seed made again is new bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus/enigma_base
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
cat >"$work/rows" <<ROWS
user 1 $(hex SYSOP)
prop 1 location $(hex 'Anytown, CA')
prop 1 sex $(hex M)
prop 1 birthdate $(hex 1970-05-17T00:00:00.000-07:00)
prop 1 last_login_timestamp $(hex 2024-12-31T23:59:59.999Z)
prop 1 login_count $(hex 70000.0)
prop 1 post_count $(hex 12)
prop 1 ul_total_bytes $(hex 5000000)
prop 1 dl_total_bytes $(hex 2048)
user 3 $(hex Jane)827f
prop 3 sex $(hex F)
prop 3 location $(hex "$(printf 'L%.0s' {1..600})")
ROWS
seed() {  # NAME, then the builder's options
  local name=$1
  shift
  rm -f "$work/db" "$work/db-wal"
  python3 "$here/../tests/support/enigma_base.py" "$work/rows" "$work/db" --page-size 512 "$@"
  touch "$work/db-wal"
  python3 - "$work/db" "$work/db-wal" "$work/$name" <<'PY'
import sys
db = open(sys.argv[1], "rb").read()
wal = open(sys.argv[2], "rb").read()
open(sys.argv[3], "wb").write(len(db).to_bytes(4, "big") + db + wal)
PY
  cp "$work/$name" "$out/$(sha1sum "$work/$name" | cut -c1-40)"
}
mkdir -p "$out"
seed checkpointed
seed wal --wal-only
seed torn --torn-tail
