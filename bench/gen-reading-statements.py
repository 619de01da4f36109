#!/usr/bin/python3
"""Statements for the reading benchmark, in four layouts, for each row count given.

  gen-reading-statements.py OUTDIR N [N ...]

Writes OUTDIR/<layout>-<N>.csv for the layouts
  comma       Date,Description,Amount,Balance; month-first dates, decimal point
  semicolon   Date;Description;Amount;Balance; day-first dates, decimal comma
  debitcredit Date,Description,Debit,Credit,Balance; separate unsigned columns
  preamble    the semicolon layout behind four lines of bank, account and period
The rows come from ../shared/tools/gen-statement.py (deterministic); this script adds
the layouts it lacks. Files that already exist are kept.
"""
import csv
import io
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def find_generator():
    # The project may sit in a git worktree one level further down (wt/<name>).
    for up in ("..", os.path.join("..", ".."), os.path.join("..", "..", "..")):
        path = os.path.normpath(os.path.join(HERE, up, "shared", "tools", "gen-statement.py"))
        if os.path.isfile(path):
            return path
    sys.exit("gen-statement.py not found beside the project (../shared/tools)")


def generate(generator, n, path, variant):
    subprocess.run([sys.executable, generator, str(n), path, "--variant", variant],
                   check=True, stderr=subprocess.DEVNULL)


def debit_credit(source, target):
    with open(source, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(["Date", "Description", "Debit", "Credit", "Balance"])
    for date, desc, amount, balance in rows[1:]:
        if amount.startswith("-"):
            writer.writerow([date, desc, amount[1:], "", balance])
        else:
            writer.writerow([date, desc, "", amount, balance])
    with open(target, "w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())


def with_preamble(source, target):
    with open(source, encoding="utf-8") as f:
        body = f.read()
    preamble = ("ACME Sparkasse;;;\n"
                "Kontonummer;DE00 1234 5678 9012 3456 78;;\n"
                "Zeitraum;01.01.2016 - 31.12.2018;;\n"
                ";;;\n")
    with open(target, "w", encoding="utf-8") as f:
        f.write(preamble + body)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    generator = find_generator()
    for n in (int(a) for a in sys.argv[2:]):
        paths = {layout: os.path.join(outdir, "%s-%d.csv" % (layout, n))
                 for layout in ("comma", "semicolon", "debitcredit", "preamble")}
        if not os.path.exists(paths["comma"]):
            generate(generator, n, paths["comma"], "us")
        if not os.path.exists(paths["semicolon"]):
            generate(generator, n, paths["semicolon"], "eu")
        if not os.path.exists(paths["debitcredit"]):
            debit_credit(paths["comma"], paths["debitcredit"])
        if not os.path.exists(paths["preamble"]):
            with_preamble(paths["semicolon"], paths["preamble"])
        print("rows %d: %s" % (n, ", ".join(sorted(paths))), file=sys.stderr)


if __name__ == "__main__":
    main()
