#pragma once

#include "reading/profiles/csv_config.h"

#include <QString>
#include <QStringList>

namespace ledgrin {

// A 'Fee' column beside the amount with no 'Gross' column (a Revolut export:
// 'Amount' -20.00 and 'Fee' 1.50 took 21.50 from the account). The position of
// such a column among `columnNames` when no role of `config` reads it already
// (as a split, a commission), else -1.
qsizetype LoneFeeColumn(const QStringList& columnNames, const TCSVConfig& config);

// The amount once the fee cell's amount is subtracted: -20.00 and '1.50' give
// -21.50 (a fee written negative counts the same). `amount` itself when the
// cell holds no amount.
double AmountAfterFee(double amount, QStringView feeCell);

} // namespace ledgrin
