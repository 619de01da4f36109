#pragma once

#include "reading/profiles/csv_config.h"

#include <QList>
#include <QString>

namespace ledgrin {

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

inline constexpr int kCardRowsNeeded = 5;

} // namespace ledgrin
