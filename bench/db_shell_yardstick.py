#!/usr/bin/env python3
"""Yardstick for bench/db_bench.cpp: the same two jobs done by the sqlite3 shell.

  add:  100,000 listing rows (ID counter + 40 fields, declared as the database layer
        declares them, 16 KB pages) inserted by INSERT statements in one transaction;
  read: "SELECT rowid FROM Items ORDER BY Title, rowid" over those rows, then 1,000
        rows read in full by rowid at scattered places.

Usage: bench/db_shell_yardstick.py [rows]   (needs the sqlite3 shell)
"""
import os
import random
import subprocess
import sys
import tempfile
import time

ROWS = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
READS = 1000

TEXTS = ["Title", "SubTitle", "Category", "Category2", "CurrentBidder", "BuyerEmail", "BuyerName",
         "BuyerStreet1", "BuyerStreet2", "BuyerCity", "TrackingNumber", "Picture1Path",
         "Picture2Path", "Picture3Path", "GalleryImage"]
DOUBLES = ["MinBid", "Reserve", "Cost", "SalePrice", "LastPrice", "ShippingCost", "InsuranceCost",
           "CategoryNumber", "HandlingFee", "SnapbuyPrice"]
FLAGS = ["Active", "Bold", "Featured", "Hilite", "Private", "IncludeGallery", "FlatRate",
         "PayCondition"]
DATES = ["DateAuctionStarted", "DateAuctionEnds", "LastChecked", "ScheduleDate"]
SMALLS = ["ListingType", "Quantity"]


def schema():
    cols = ['"ID" INTEGER PRIMARY KEY AUTOINCREMENT']
    cols += [f'"{n}" VARCHAR(250) COLLATE NOCASE CHECK (length("{n}") <= 250)' for n in TEXTS]
    cols += ['"Description" LONGTEXT COLLATE NOCASE']
    cols += [f'"{n}" DOUBLE' for n in DOUBLES]
    cols += [f'"{n}" BOOLEAN' for n in FLAGS]
    cols += [f'"{n}" DATETIME' for n in DATES]
    cols += [f'"{n}" SMALLINT CHECK ("{n}" BETWEEN -32768 AND 32767)' for n in SMALLS]
    return ("PRAGMA page_size = 16384;\nCREATE TABLE \"Items\" (" + ", ".join(cols) + ");\n")


def row_values(rnd):
    def text(n):
        return "".join(chr(97 + rnd.randrange(26)) for _ in range(n))
    values = [f"'{text(50 + rnd.randrange(31))}'" for _ in TEXTS]
    values.append(f"'{text(1024)}'")
    values += [str(rnd.randrange(100000) / 100) for _ in DOUBLES]
    values += [str(-1 if rnd.randrange(2) else 0) for _ in FLAGS]
    values += [f"'2024-{1 + rnd.randrange(12):02d}-{1 + rnd.randrange(28):02d} "
               f"{rnd.randrange(24):02d}:{rnd.randrange(60):02d}:00'" for _ in DATES]
    values += [str(rnd.randrange(10)) for _ in SMALLS]
    return values


def run(db, script_path):
    with open(script_path, "rb") as script:
        start = time.perf_counter()
        subprocess.run(["sqlite3", db], stdin=script, stdout=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start


def main():
    rnd = random.Random(42)
    with tempfile.TemporaryDirectory() as work:
        db = os.path.join(work, "items.db")
        names = ", ".join(f'"{n}"' for n in TEXTS + ["Description"] + DOUBLES + FLAGS + DATES + SMALLS)
        samples = [row_values(rnd) for _ in range(256)]
        add_sql = os.path.join(work, "add.sql")
        with open(add_sql, "w") as out:
            out.write("BEGIN;\n")
            for i in range(ROWS):
                out.write(f'INSERT INTO "Items" ({names}) VALUES ({", ".join(samples[i % 256])});\n')
            out.write("COMMIT;\n")
        schema_sql = os.path.join(work, "schema.sql")
        with open(schema_sql, "w") as out:
            out.write(schema())
        read_sql = os.path.join(work, "read.sql")
        with open(read_sql, "w") as out:
            out.write('SELECT rowid FROM "Items" ORDER BY "Title", rowid;\n')
            for _ in range(READS):
                out.write(f'SELECT * FROM "Items" WHERE rowid = {1 + rnd.randrange(ROWS)};\n')

        run(db, schema_sql)
        add_seconds = run(db, add_sql)
        read_seconds = min(run(db, read_sql) for _ in range(5))
        print(f"sqlite3 shell, add {ROWS} rows in one transaction: {add_seconds * 1000:.0f} ms "
              f"({ROWS / add_seconds:,.0f} rows/s)")
        print(f"sqlite3 shell, sorted key list + {READS} rows read: {read_seconds * 1000:.0f} ms "
              f"(best of 5, process start included)")


if __name__ == "__main__":
    main()
