#!/usr/bin/env python3
"""Writes the benchmark's board as ENiGMA½'s user base, with SQLite itself.

    make_enigma_board.py PATH N

The accounts of make_board.cc (make_bench_board PATH N): account n's
handle, location, sex, dates, calls, posts and transfers, each a property
row as ENiGMA½ keeps it; one in nine has no row, a removed account, which
lists as the deleted record of the board's own file does. The rows are
checkpointed into PATH; no WAL is left.
"""

import os
import sqlite3
import sys

SCHEMA = """
CREATE TABLE user (
    id          INTEGER PRIMARY KEY,
    user_name   VARCHAR NOT NULL,
    UNIQUE(user_name)
);
CREATE TABLE user_property (
    user_id     INTEGER NOT NULL,
    prop_name   VARCHAR NOT NULL,
    prop_value  VARCHAR,
    UNIQUE(user_id, prop_name),
    FOREIGN KEY(user_id) REFERENCES user(id) ON DELETE CASCADE
);
"""


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    for name in (path, path + "-wal", path + "-shm"):
        if os.path.exists(name):
            os.remove(name)
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.executescript(SCHEMA)
    db.execute("BEGIN")
    for n in range(1, count + 1):
        if n % 9 == 0:
            continue
        db.execute("INSERT INTO user VALUES (?, ?)", (n, "Caller Number %d" % n))
        properties = {
            "location": "Town %d, ME" % (n * 7 % 1000),
            "sex": "F" if n % 3 == 0 else "M",
            "birthdate": "19%02d-%02d-15T00:00:00.000-05:00" % (50 + n % 40, 1 + n % 9),
            "last_login_timestamp": "199%d-12-%02dT21:30:00.000-05:00" % (n % 6, 1 + n % 9),
            "login_count": str(n % 400),
            "post_count": "%d.0" % (n % 50),
            "ul_total_bytes": str(n * 13 % 5000 * 1024 + 1023),
            "dl_total_bytes": str(n * 29 % 9000 * 1024),
            "account_status": "2",
            "theme_id": "luciano_blocktronics",
        }
        db.executemany("INSERT INTO user_property VALUES (?, ?, ?)",
                       [(n, name, value) for name, value in properties.items()])
    db.execute("COMMIT")
    db.close()


if __name__ == "__main__":
    main()
