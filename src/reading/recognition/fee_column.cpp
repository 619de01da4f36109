/*
 * Finds a fee column that stands alone, with no gross column in the header and no profile role
 * already reading it, and subtracts such a cell's amount from a row's amount.
 */
#include "reading/recognition/fee_column.h"

#include "reading/amounts/amount_helper.h"
#include "reading/recognition/column_keywords.h"
#include "reading/rows/row_rule_words.h"
#include "reading/words/match_helper.h"

#include <cmath>

namespace ledgrin {

qsizetype LoneFeeColumn(const QStringList& columnNames, const TCSVConfig& config) {
    QStringList mapped;
    GetMappedColumnNames(config, mapped);
    qsizetype fee = -1;
    for (qsizetype i = 0; i < columnNames.size(); ++i) {
        const QString& name = columnNames.at(i);
        // Any gross column anywhere in the header ends the search, even after a fee column was
        // found, because a fee then belongs to a gross/fee split.
        if (TMatchHelper::Match(name, ColumnKeywords(TColumnKeywords::Gross), true, false))
            return -1;
        // The fee < 0 test keeps the leftmost matching column.
        if (fee < 0 && TMatchHelper::Match(name, LoneFeeHeaders(), true, false) &&
            !mapped.contains(name, Qt::CaseInsensitive))
            fee = i;
    }
    return fee;
}

double AmountAfterFee(double amount, QStringView feeCell) {
    double fee = 0;
    if (!TryStrToAmount(feeCell, fee, false))
        return amount;
    return amount - std::abs(fee);
}

} // namespace ledgrin
