#include "reading/amounts/card_sign.h"

#include "model/parsed_transaction.h"
#include "reading/recognition/column_keywords.h"
#include "reading/rows/row_rule_words.h"
#include "reading/words/match_helper.h"

namespace ledgrin {

namespace {

bool sameColumn(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The one column that holds signed amounts, or an empty text.
QString signedAmountColumn(const TCSVConfig& config) {
    if (!config.AmountField.isEmpty())
        return config.AmountField;
    if (!config.AmountInField.isEmpty() && sameColumn(config.AmountInField, config.AmountOutField))
        return config.AmountInField;
    return QString();
}

bool readsAsPayment(const TParsedTransaction& t) {
    for (const QString& text : {t.RawMemo(), t.RawName(), t.TransType()})
        if (!text.isEmpty() && TMatchHelper::Match(text, CardPaymentWords(), false, false))
            return true;
    return false;
}

// 'Charges', 'Debit', 'Withdrawal': a column named for money out alone.
bool namedByDebitWord(const QString& header) {
    return TMatchHelper::Match(header, ColumnKeywords(TColumnKeywords::Debit), false, false) &&
           !TMatchHelper::Match(header, ColumnKeywords(TColumnKeywords::Credit), false, false);
}

} // namespace

QString PositiveChargesEvidence(const QList<TParsedTransaction*>& rows, const TCSVConfig& config) {
    const QString column = signedAmountColumn(config);
    if (column.isEmpty() || !config.ColumnTypeField.isEmpty())
        return QString();
    int positive = 0, negative = 0;
    for (const TParsedTransaction* t : rows) {
        const double amount = t->Amount();
        if (amount > 0)
            ++positive;
        else if (amount < 0)
            ++negative;
    }
    const int withAmount = positive + negative;
    if (withAmount < kCardRowsNeeded || positive * 4 < withAmount * 3)
        return QString();
    const QString share = QStringLiteral("%1 of %2 amounts positive").arg(positive).arg(withAmount);
    // The texts are searched only once the signs make a card file likely, and only
    // until the first negative row that is no payment.
    const auto everyNegativeIsAPayment = [&rows] {
        for (const TParsedTransaction* t : rows)
            if (t->Amount() < 0 && !readsAsPayment(*t))
                return false;
        return true;
    };
    if (negative > 0 && everyNegativeIsAPayment())
        return QStringLiteral("%1, the negative ones payments or refunds").arg(share);
    if (namedByDebitWord(column))
        return QStringLiteral("%1 in the column \"%2\"").arg(share, column);
    return QString();
}

} // namespace ledgrin
