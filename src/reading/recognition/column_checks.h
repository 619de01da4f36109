#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/source_lines.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ledgrin {

class TDateHelper;

// What the data cells of one column look like, for checking a role a header gave.
struct TColumnFacts {
    qsizetype filled = 0;     // non-empty cells
    qsizetype dates = 0;      // cells that read as dates
    qsizetype amounts = 0;    // cells that read as amounts ('-12,50', '$7.00')
    qsizetype numeric = 0;    // cells that read as a date, an amount or both
    qsizetype negatives = 0;  // amounts below zero
    qsizetype positives = 0;  // amounts above zero
    qsizetype indicators = 0; // debit/credit marks: 'D', 'CR', 'DBIT'
    qsizetype plainText = 0;  // words only: no number, date, e-mail address or ID token
    qsizetype distinct = 0;   // different values, letter case ignored
    qsizetype longestPlainText = 0;
    qsizetype textLength = 0;   // characters of the plain-text cells together
    bool shortWordsOnly = true; // every cell one to three words without digits

    // A date column: at least half of its filled cells are dates.
    bool holdsDates() const { return filled > 0 && dates * 2 >= filled; }
    // A money column: at least half of its filled cells are amounts.
    bool holdsAmounts() const { return filled > 0 && amounts * 2 >= filled; }
    // Not a memo or payee: more than half of the filled cells are dates or numbers.
    bool holdsMostlyDatesOrNumbers() const { return numeric * 2 > filled; }
    // Amounts of both signs: the column says by itself which way money went.
    bool holdsSignedAmounts() const { return negatives > 0 && positives > 0; }
    bool holdsIndicators() const { return filled > 0 && indicators * 2 >= filled; }
    // One value on every row, such as the account holder's own name.
    bool isConstant() const { return filled >= 2 && distinct == 1; }
    // 'DEBIT', 'CREDIT', 'Gutschrift': a few booking kinds repeated, or nothing.
    bool holdsFewRepeatedWords() const {
        return filled == 0 || (shortWordsOnly && distinct * 2 <= qMax<qsizetype>(filled, 4));
    }
    qsizetype averageTextLength() const { return plainText ? textLength / plainText : 0; }
    // How much a text column says: its different values times their length.
    qsizetype richness() const { return distinct * averageTextLength(); }
};

// The data rows of a statement split into cells once, for the checks of column
// recognition: the first rows after the header (or from the start line), as
// GuessColumnsFromData reads them. Looking at cells asks `dates` and leaves them
// as they were: their confirmed day/month order and dot rule are put back.
class TColumnSample {
public:
    // Rows looked at: enough to judge a column, few enough for a huge file.
    static constexpr qsizetype kRows = 500;

    TColumnSample(TDateHelper& dates, const TSourceLines& lines, const TCSVConfig& config,
                  const QStringList& names);

    const QStringList& names() const { return names_; }
    qsizetype rowCount() const { return rows_.size(); }
    // The trimmed cell of a row, empty for a missing column or cell.
    QString cell(qsizetype row, qsizetype column) const;
    // Position of the column with that name (ignoring case), or -1.
    qsizetype column(const QString& name) const;

    // Facts of the named column; an unknown name gives facts of an empty column.
    TColumnFacts facts(const QString& name) const;

private:
    TDateHelper* dates_;
    QStringList names_;
    QList<QStringList> rows_;
};

// 'B9F21PGYA068V2KD', 'NL99KNAB9999999999', 'dwA4AEUAZQ==': one word mixing letters
// and digits, the look of a reference, an account number or a key.
bool IsIdToken(const QString& cell);
// A cell of words: not a date (asked of `dates`, which are left as they were), amount,
// e-mail address or ID token, and with letters.
bool IsPlainText(TDateHelper& dates, const QString& cell);

} // namespace ledgrin
