#pragma once

#include <QString>

namespace ledgrin {

// The vocabulary of column recognition: header keywords in many languages, one
// table per role. Every table is handed out as a comma text of double-quoted
// keywords, the form TMatchHelper::Match and TMatchHelper::MatchList take, and is
// matched through them only (they ignore case, spaces, dots and punctuation).
enum class TColumnKeywords {
    HeaderExclusions, // columns that never receive a role
    DateExact,        // date column, exact pass
    DateStartsWith,   // date column, starts-with pass
    DateContains,     // date column, contains pass
    DateWords,        // further date words of the header-line search
    Credit,           // money in
    Debit,            // money out
    AmountWords,      // amount words without currency codes
    Amount,           // amount words plus currency codes, for header matching
    Balance,
    DateExclusions, // credit, debit, amount words and balance: never the date column
    Check,
    CheckExclusions,
    Payee,
    Memo,
    MemoWords,     // memo words of the header-line search
    TypeWords,     // header-line search only
    CategoryWords, // header-line search only
    Currency,
    AccountType,
    Address,
    BankID,
    Gross,
    Fee,
    Indicator, // debit/credit indicator column
    Cleared,
    Reference,
    Reimbursed,
    InvestmentAction,
    Price,
    SecurityName,
    Quantity,
    Commission,
    Transferred,
    InventoryItem,
    Ticker,
    HeaderLineVocabulary, // every word that makes a line look like a header
};

// The keyword table of a role as a comma text ("DATE","DATUM",...). Built once.
const QString& ColumnKeywords(TColumnKeywords table);

// Cell values, not header keywords: a cell V is one of them when V + "," occurs in
// the text (a plain substring search, as the tables are stored).
// Debit/credit indicator values seen in data cells.
const QString& IndicatorCellValues();
// Currency codes seen in data cells.
const QString& CurrencyCellValues();

} // namespace ledgrin
