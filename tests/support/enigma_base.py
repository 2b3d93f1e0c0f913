#!/usr/bin/env python3
"""Builds an ENiGMA½ user base (db/user.sqlite3) with SQLite itself.

    enigma_base.py ROWS OUT [--page-size N] [--wal-only] [--torn-tail]
                            [--damaged-tail] [--big-endian-wal] [--delete ID]...

ROWS holds one line per row, fields separated by one blank:

    user ID HEX                 a row of `user`: its id and user_name
    prop ID NAME HEX            a row of `user_property`, its value text
    null ID NAME                a row of `user_property` whose value is NULL
    int ID NAME N               ... whose value is the integer N
    real ID NAME X              ... whose value is the real X

HEX is the text as code page 437 bytes in hexadecimal, turned into the
UTF-8 text ENiGMA½ keeps; the byte 7F stands for characters CP437 does not
have, in turn a euro sign, a CJK ideograph, an emoji and a BEL. An empty
text is "-".

Integers and reals stay numbers only in a prop_value column of no type
(--untyped-values): ENiGMA½'s VARCHAR column turns them into text.

The tables are ENiGMA½'s own, made as it makes them, in WAL mode. OUT is
the database; with --wal-only the rows are only in OUT-wal (copied while
the connection that wrote them is still open, nothing checkpointed). With
--torn-tail a last transaction (a row for every user, each renamed) is cut
off in the middle of its last frame, with --damaged-tail one byte of its
last frame is changed: either way SQLite would not use it. With
--big-endian-wal the WAL's checksums are made anew over big-endian words
(magic 0x377f0683), as SQLite on a big-endian machine writes them, the
checksum being the WAL's documented one. --delete removes
the account with that id after everything is written, its properties going
by the cascade.
"""

import argparse
import os
import shutil
import sqlite3
import struct
import sys
import tempfile

FOREIGN = ["\u20ac", "\u65e5", "\U0001f600", "\x07"]

SCHEMA = """
CREATE TABLE IF NOT EXISTS user (
    id          INTEGER PRIMARY KEY,
    user_name   VARCHAR NOT NULL,
    UNIQUE(user_name)
);
CREATE TABLE IF NOT EXISTS user_property (
    user_id     INTEGER NOT NULL,
    prop_name   VARCHAR NOT NULL,
    prop_value  VARCHAR,
    UNIQUE(user_id, prop_name),
    FOREIGN KEY(user_id) REFERENCES user(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS user_group_member (
    group_name  VARCHAR NOT NULL,
    user_id     INTEGER NOT NULL,
    UNIQUE(group_name, user_id)
);
"""


def text_of(hex_text):
    if hex_text == "-":
        return ""
    out = []
    foreign = 0
    for byte in bytes.fromhex(hex_text):
        if byte == 0x7F:
            out.append(FOREIGN[foreign % len(FOREIGN)])
            foreign += 1
        else:
            out.append(bytes([byte]).decode("cp437"))
    return "".join(out)


def checksum(data, s0, s1):
    for at in range(0, len(data), 8):
        x0, x1 = struct.unpack(">II", data[at:at + 8])
        s0 = (s0 + x0 + s1) & 0xFFFFFFFF
        s1 = (s1 + x1 + s0) & 0xFFFFFFFF
    return s0, s1


def big_endian(name, page_size):
    with open(name, "rb") as wal:
        data = bytearray(wal.read())
    struct.pack_into(">I", data, 0, 0x377F0683)
    s0, s1 = checksum(data[0:24], 0, 0)
    struct.pack_into(">II", data, 24, s0, s1)
    frame = 24 + page_size
    at = 32
    while at + frame <= len(data):
        s0, s1 = checksum(data[at:at + 8] + data[at + 24:at + frame], s0, s1)
        struct.pack_into(">II", data, at + 16, s0, s1)
        at += frame
    with open(name, "wb") as wal:
        wal.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("rows")
    parser.add_argument("out")
    parser.add_argument("--page-size", type=int, default=4096)
    parser.add_argument("--wal-only", action="store_true")
    parser.add_argument("--torn-tail", action="store_true")
    parser.add_argument("--damaged-tail", action="store_true")
    parser.add_argument("--big-endian-wal", action="store_true")
    parser.add_argument("--untyped-values", action="store_true")
    parser.add_argument("--delete", type=int, action="append", default=[])
    args = parser.parse_args()

    work = tempfile.mkdtemp()
    path = os.path.join(work, "user.sqlite3")
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size=%d" % args.page_size)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA foreign_keys=ON")
    keep_wal = args.wal_only or args.torn_tail or args.damaged_tail or args.big_endian_wal
    if keep_wal:
        db.execute("PRAGMA wal_autocheckpoint=0")
    db.executescript(SCHEMA.replace("prop_value  VARCHAR", "prop_value")
                     if args.untyped_values else SCHEMA)
    db.execute("BEGIN")
    ids = []
    with open(args.rows, encoding="ascii") as rows:
        for line in rows:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == "user":
                ids.append(int(fields[1]))
                db.execute("INSERT INTO user (id, user_name) VALUES (?, ?)",
                           (int(fields[1]), text_of(fields[2])))
            elif fields[0] == "prop":
                db.execute("INSERT INTO user_property VALUES (?, ?, ?)",
                           (int(fields[1]), fields[2], text_of(fields[3])))
            elif fields[0] in ("int", "real"):
                number = int(fields[3]) if fields[0] == "int" else float(fields[3])
                db.execute("INSERT INTO user_property VALUES (?, ?, ?)",
                           (int(fields[1]), fields[2], number))
            elif fields[0] == "null":
                db.execute("INSERT INTO user_property VALUES (?, ?, NULL)",
                           (int(fields[1]), fields[2]))
            else:
                sys.exit("enigma_base.py: unknown line: " + line)
    db.execute("COMMIT")
    for user in args.delete:
        db.execute("DELETE FROM user WHERE id = ?", (user,))

    tail = args.torn_tail or args.damaged_tail
    if tail:
        # The WAL up to here, then one more transaction that is spoiled.
        before = os.path.getsize(path + "-wal")
        db.execute("BEGIN")
        for user in ids:
            db.execute("UPDATE user SET user_name = ? WHERE id = ?", ("renamed %d" % user, user))
        db.execute("COMMIT")
        after = os.path.getsize(path + "-wal")
        assert after > before
    if keep_wal:
        shutil.copyfile(path, args.out)
        shutil.copyfile(path + "-wal", args.out + "-wal")
        if args.big_endian_wal:
            big_endian(args.out + "-wal", args.page_size)
        if tail:
            frame = 24 + args.page_size
            with open(args.out + "-wal", "r+b") as wal:
                if args.torn_tail:
                    wal.truncate(after - frame // 2)
                else:
                    wal.seek(after - 7)
                    byte = wal.read(1)
                    wal.seek(after - 7)
                    wal.write(bytes([byte[0] ^ 0x5A]))
        db.close()
    else:
        db.close()
        shutil.copyfile(path, args.out)
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
