#!/usr/bin/python3
"""Reads a print-merge workbook of the zip spike back with Python's zipfile
and openpyxl: every entry inflates with its CRC, the first sheet holds the
template's heading row and ROWS appended rows of 34 cells, the last one
numbered ROWS.

Usage: zip_spike_check.py WORKBOOK ROWS
"""
import sys
import zipfile

import openpyxl


def main():
    path, rows = sys.argv[1], int(sys.argv[2])
    with zipfile.ZipFile(path) as package:
        damaged = package.testzip()
        if damaged is not None:
            sys.exit(f"{path}: {damaged} does not inflate to its CRC")
    workbook = openpyxl.load_workbook(path, read_only=True)
    count = 0
    last = None
    for row in workbook.worksheets[0].iter_rows(values_only=True):
        count += 1
        last = row
    workbook.close()
    if count != rows + 1:
        sys.exit(f"{path}: {count} rows, expected {rows + 1}")
    if len(last) != 34 or last[6] != rows:
        sys.exit(f"{path}: the last row is {last!r}")
    print(f"{path}: testzip clean, {count} rows, the last one numbered {last[6]} with {len(last)} cells")


if __name__ == "__main__":
    main()
