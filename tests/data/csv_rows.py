#!/usr/bin/env python3
"""Reads a CSV file as a spreadsheet import would (Python's csv module, the
byte order mark taken off, strict quoting) and prints each row with its
fields joined by tabs. Exit status 1 when the file is not sound CSV or its
rows differ in length."""
import csv
import sys

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f, strict=True))
if not rows or any(len(r) != len(rows[0]) for r in rows):
    sys.exit(1)
for r in rows:
    print("\t".join(r))
