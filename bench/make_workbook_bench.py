#!/usr/bin/python3
"""Writes a bank statement of N rows twice, as CSV and as .xlsx, for the workbook
reading benchmark:  make_workbook_bench.py N OUT_DIR
The workbook holds real date cells (dd/mm/yyyy), numbers for amount and balance and
texts (shared by openpyxl's writer as it sees fit); the CSV holds the same rows as
a CSV export of the workbook would. Deterministic (fixed seed).
Needs Debian's python3-openpyxl."""
import datetime
import os
import random
import sys

import openpyxl

PAYEES = ["STARBUCKS STORE 123 SEATTLE WA", "AMAZON MKTPLACE PMTS", "SHELL OIL 5744",
          "TARGET T-160 TACOMA WA", "PAYROLL ACME, INC.", "RENT \"OAK TERRACE\"",
          "CHECK #1001", "ONLINE TRANSFER TO SAVINGS", "COSTCO WHSE #0123", "NETFLIX.COM"]


def csv_field(text):
    if any(c in text for c in ',"\n\r'):
        return '"' + text.replace('"', '""') + '"'
    return text


def main():
    rows, out = int(sys.argv[1]), sys.argv[2]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20240115)
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Statement")
    sheet.append(["Date", "Description", "Amount", "Balance"])
    lines = ["Date,Description,Amount,Balance"]
    day = datetime.date(2016, 1, 1)
    balance = 250000  # cents
    for i in range(rows):
        if i % 3 == 0:
            day += datetime.timedelta(days=1)
        cents = rng.randint(-20000, 15000)
        balance += cents
        payee = "%s %04d" % (rng.choice(PAYEES), rng.randint(0, 9999))
        date_cell = openpyxl.cell.WriteOnlyCell(sheet, value=day)
        date_cell.number_format = "dd/mm/yyyy"
        sheet.append([date_cell, payee, cents / 100, balance / 100])
        lines.append("%s,%s,%s,%s" % (day.strftime("%Y/%m/%d"), csv_field(payee),
                                      number(cents), number(balance)))
    name = os.path.join(out, "statement_%d" % rows)
    book.save(name + ".xlsx")
    with open(name + ".csv", "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines) + "\n")


def number(cents):
    text = repr(cents / 100)
    return text[:-2] if text.endswith(".0") else text


if __name__ == "__main__":
    main()
