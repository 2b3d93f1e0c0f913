#!/usr/bin/env bash
# Measures a whole run against its I/O floor, in a Release build:
#   - a board of 32767 accounts (51 MB) and one of 50;
#   - kstnlist and the floor program (it reads the user file in 1567-byte
#     records and writes the same numbers of listing bytes in 128-byte
#     writes, nothing else) run alternately, RUNS times each (default 21);
#   - prints both medians, their ratio and kstnlist's peak resident memory;
#   - the same 32767 accounts as each other package's user base (kstnlist
#     --format; ENiGMA½'s SQLite database written by Python's sqlite3), run
#     alternately with the board's own file: both medians and their ratio
#     (the listings must be identical);
#   - the picture of the 32767 accounts' colour listing: kstnview --png and
#     the ansilove CLI drawing kstnview's .ANS of it, alternately, on every
#     processor and on two (taskset -c 0,1): both medians, their ratio and
#     both peak resident sizes;
#   - then the Google Benchmark of the hot pieces.
# Usage: scripts/bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh  # jobs

runs="${1:-21}"
build=build/bench
scripts/install_deps.sh --bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"

work="$build/bench-run"
mkdir -p "$work"
program="$(pwd)/$build/kstnlist"
floor="$(pwd)/$build/bench/io_floor"

measure() {  # accounts
  local accounts="$1" dir="$work/board-$1"
  mkdir -p "$dir"
  "$build/bench/make_bench_board" "$dir/USERS.DAT" "$accounts"
  printf 'Bench Board\r\n0\r\nUSERS.DAT\r\nLIST.TXT\r\nLIST.COL\r\n' >"$dir/kstn.cfg"
  (cd "$dir" && "$program" </dev/null >/dev/null)
  local plain colour
  plain=$(stat -c %s "$dir/LIST.TXT")
  colour=$(stat -c %s "$dir/LIST.COL")
  python3 - "$dir" "$program" "$floor" "$plain" "$colour" "$runs" "$accounts" <<'PY'
import os, resource, statistics, subprocess, sys, time
directory, program, floor, plain, colour, runs, accounts = sys.argv[1:]
runs = int(runs)
def timed(command):
    start = time.perf_counter()
    subprocess.run(command, cwd=directory, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True, start_new_session=True)
    return time.perf_counter() - start
lister, io = [], []
for _ in range(runs):
    lister.append(timed([program]))
    io.append(timed([floor, "USERS.DAT", plain, colour, "FLOOR.TXT", "FLOOR.COL"]))
peak = subprocess.run(["/usr/bin/time", "-f", "%M", program], cwd=directory,
                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                      stderr=subprocess.PIPE, text=True, start_new_session=True)
lister_median, io_median = statistics.median(lister), statistics.median(io)
print(f"{accounts:>6} accounts: kstnlist {lister_median * 1000:8.2f} ms, "
      f"floor {io_median * 1000:8.2f} ms, ratio {lister_median / io_median:5.2f}, "
      f"peak RSS {peak.stderr.strip().splitlines()[-1]} KiB")
PY
}

# The same accounts as another package's user base against the board's own
# file: kstnlist --format NAME and kstnlist, alternately.
measure_format() {  # format accounts
  local format="$1" accounts="$2" own="$work/board-$2" dir="$work/$1-$2"
  mkdir -p "$dir"
  if [ "$format" = enigma ]; then
    python3 bench/make_enigma_board.py "$dir/USERBASE" "$accounts"
  else
    "$build/bench/make_bench_board" "$dir/USERBASE" "$accounts" "$format"
  fi
  printf 'Bench Board\r\n0\r\nUSERBASE\r\nLIST.TXT\r\nLIST.COL\r\n' >"$dir/kstn.cfg"
  (cd "$dir" && "$program" --format "$format" </dev/null >/dev/null)
  cmp "$dir/LIST.TXT" "$own/LIST.TXT" && cmp "$dir/LIST.COL" "$own/LIST.COL"
  python3 - "$dir" "$own" "$program" "$format" "$runs" "$accounts" <<'PY'
import statistics, subprocess, sys, time
directory, own, program, format, runs, accounts = sys.argv[1:]
def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True, start_new_session=True)
    return time.perf_counter() - start
other, board = [], []
for _ in range(int(runs)):
    other.append(timed([program, "--format", format], directory))
    board.append(timed([program], own))
print(f"{accounts:>6} accounts, --format {format:<14} {statistics.median(other) * 1000:8.2f} ms, "
      f"own file {statistics.median(board) * 1000:8.2f} ms, "
      f"ratio {statistics.median(other) / statistics.median(board):5.2f}")
PY
}

# The picture of the listing of `measure 32767`: kstnview --png LIST.COL and
# `ansilove LIST.ANS` (kstnview's .ANS of it, whose record gives the CLI the
# width and the iCE colours), alternately.
measure_picture() {
  local dir="$work/board-32767" view
  view="$(pwd)/$build/kstnview"
  "$view" --ansi -o "$dir/LIST.ANS" "$dir/LIST.COL"
  python3 - "$dir" "$view" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
directory, view, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
commands = {"kstnview": [view, "--png", "-o", "VIEW.png", "LIST.COL"],
            "ansilove": ["ansilove", "-o", "CLI.png", "LIST.ANS"]}
def run(command, prefix, measured=None):
    subprocess.run(prefix + (measured or []) + command, cwd=directory,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE if measured else None, check=True,
                   start_new_session=True, text=True)
def timed(command, prefix):
    start = time.perf_counter()
    run(command, prefix)
    return time.perf_counter() - start
def peak(command, prefix):
    report = os.path.abspath(os.path.join(directory, "peak"))
    run(command, prefix, ["/usr/bin/time", "-f", "%M", "-o", report])
    with open(report) as file:
        return int(file.read().split()[-1])
for cpus, prefix in ((f"{os.cpu_count()} processors", []),
                     ("2 processors", ["taskset", "-c", "0,1"])):
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(timed(command, prefix))
    view_median = statistics.median(times["kstnview"])
    cli_median = statistics.median(times["ansilove"])
    print(f"picture of 32767 accounts on {cpus}: kstnview {view_median * 1000:8.2f} ms, "
          f"ansilove CLI {cli_median * 1000:8.2f} ms, ratio {view_median / cli_median:5.2f}; "
          f"peak RSS kstnview {peak(commands['kstnview'], prefix)} KiB, "
          f"ansilove CLI {peak(commands['ansilove'], prefix)} KiB")
PY
}

measure 32767
measure_picture
measure 50
for format in synchronet synchronet-dat mystic wwiv enigma; do
  measure_format "$format" 32767
done
"$build/bench/kstn_bench" --benchmark_min_time=0.2
