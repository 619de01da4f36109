#pragma once

// The corpus yardstick: what a person reads in each statement of
// ../shared/corpus, kept as three tables beside this file, and the check of a
// converted statement (as ofxparse read it back) against them.
//
//   corpus_files.tsv         one row per corpus file: rows, period, undated rows,
//                            accounts
//   corpus_facts.tsv         a few rows per statement: date, signed amount, words
//   corpus_known_faults.tsv  statements not read right yet, each with its reason

#include "support/ofx_check.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ostream>

namespace ledgrin::test {

// One corpus file as a person reads it.
struct TCorpusStatement {
    QString Path;         // below ../shared/corpus
    bool Readable = true; // false: no statement a converter can read (Note says why)
    int MinRows = 0;      // transactions it holds; a range where some rows may count
    int MaxRows = 0;      //   either way (zero-amount notices, hidden rows)
    QDate From, To;       // earliest and latest date a person reads
    int Undated = 0;      // rows without any readable date
    int Accounts = 1;     // the holder's own accounts the rows belong to
    QString Note;
};

// One row a person reads.
struct TCorpusFact {
    QString Path;
    QString Row;        // which row, for the reader ("first, debit")
    QList<QDate> Dates; // any of these; an invalid date stands for "today"
    QString Amount;     // signed, normalised ("-7.8", "50000")
    QString Text;       // must appear in payee or memo; empty: not checked
};

struct TCorpusTables {
    QList<TCorpusStatement> Statements;
    QList<TCorpusFact> Facts;
    QMap<QString, QString> KnownFaults; // path -> why it is not read right yet
    QStringList Problems;               // malformed table lines, said plainly
};

// Reads the three tables from the source folder. Never throws; a line it cannot
// read is named in Problems.
TCorpusTables LoadCorpusTables();

// "-7.80" -> "-7.8", "50000.00" -> "50000", "-0.0" -> "0"; empty for no number.
QString NormalisedAmount(const QString& text);

// What is wrong in a statement read back from the converter's OFX file, one
// line per fault; empty when it holds what a person reads. runDate is the day
// of the conversion (rows without a readable date may carry it).
QStringList StatementFaults(const TCorpusStatement& statement, const QList<TCorpusFact>& facts,
                            const OfxReadBack& read, const QDate& runDate);

// The transactions read back, one per line, for a failure message.
QString DescribeTransactions(const OfxReadBack& read);

inline std::ostream& operator<<(std::ostream& os, const TCorpusStatement& s) {
    return os << s.Path.toStdString();
}

} // namespace ledgrin::test
