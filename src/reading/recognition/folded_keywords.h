#pragma once

#include "reading/recognition/column_keywords.h"

#include <QString>
#include <QStringView>

namespace ledgrin {

// Header words beyond the literal keyword tables (reading/recognition/column_keywords.h): more
// languages, compared after folding, so that 'Empfänger', 'Empfaenger' and
// 'EMPFANGER' are one word. Column recognition asks these tables only for a role the
// literal tables left empty or got implausibly wrong.
enum class TFoldedKeywords {
    Amount,          // 'Kwota', 'Částka', 'Importe', 'Suma', 'Összeg'
    Credit,          // money in: 'Haben', 'Inflow'
    Debit,           // money out: 'Outflow', 'Af'
    Payee,           // 'Auftraggeber/Empfänger', 'Tegenpartij', 'Counterparty'
    Memo,            // 'Verwendungszweck', 'Mededelingen', 'Tytuł', 'Causale'
    BookingDate,     // 'Buchungstag', 'Boekingsdatum', 'Data operacji'
    IndicatorHeader, // a debit/credit indicator: 'D/C', 'Soll/Haben', 'Indicator'
    IndicatorCredit, // with a word of IndicatorDebit in one header: an indicator
    IndicatorDebit,  // ('CreditDebet', 'Debit/Credit')
    AccountNumber,   // an account number, mostly the own one: 'Account Number', 'Kontonummer'
    OwnAccount,      // the own account, never the other party's: 'Auftragskonto'
    AccountName,     // 'Account', 'Account Name', 'Konto', 'Számla'
};

// A header as the folded tables compare it: accents dropped, ü/ä/ö/ß written as
// ue/ae/oe/ss, letters upper-cased, everything but letters and digits removed.
// 'Auftraggeber/Empfänger' gives AUFTRAGGEBEREMPFAENGER, 'Tytuł' TYTUL.
QString FoldHeaderText(QStringView header);

// Whether a folded header (FoldHeaderText) equals a word of the table, or, unless
// `wholeHeaderOnly`, contains one. Short words that hide inside longer ones ('AF',
// 'SUMA') match only a whole header in either case.
bool MatchesFoldedKeywords(QStringView foldedHeader, TFoldedKeywords table, bool wholeHeaderOnly);

// The same against a literal keyword table (reading/recognition/column_keywords.h) folded alike:
// 'Tranzakció dátuma' contains DATUM. Literal words keep their contains matching.
bool MatchesFoldedKeywords(QStringView foldedHeader, TColumnKeywords literalTable,
                           bool wholeHeaderOnly);

} // namespace ledgrin
