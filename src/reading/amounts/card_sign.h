#pragma once

#include "reading/profiles/csv_config.h"
#include "reading/text/source_lines.h"

#include <QList>
#include <QString>

namespace ledgrin {

struct TReadingContext;

class TParsedTransaction;

// Card statements that write charges as positive amounts and payments as
// negative ones, the reverse of what an account register expects. `rows` are
// the transactions one load made with `config`. Answers why they look like such
// a file ("31 of 33 amounts positive; the negative ones are payments"), or an
// empty text. Needs all of:
// - one signed amount column and no debit/credit indicator column;
// - at least kCardRowsNeeded rows with an amount, of which at least 75 % are positive;
// - the negative rows read as payments or refunds ('PAYMENT - THANK YOU',
//   'AUTOPAY', 'ESTORNO'), or the amount column is named by a debit word alone
//   ('Charges', 'Debit').
// Pure: looks at the rows, changes nothing.
QString PositiveChargesEvidence(const QList<TParsedTransaction*>& rows, const TCSVConfig& config);
// The same, where the source `lines` the rows came from may also say that the file
// is a card's: a column of masked card numbers ('**** 1234') is a card statement
// by itself, so that a file of a few charges, every one positive, needs neither
// kCardRowsNeeded rows nor payments. The lines are looked at only when the signs
// make a card file likely, split as the load (`context`) splits them.
QString PositiveChargesEvidence(TReadingContext& context, const QList<TParsedTransaction*>& rows,
                                const TCSVConfig& config, const TSourceLines& lines);

// '**** 1234', 'XXXX-XXXX-XXXX-1234', '************1234': a card number with all
// but a few digits hidden.
bool IsMaskedCardNumber(QStringView cell);

inline constexpr int kCardRowsNeeded = 5;

} // namespace ledgrin
