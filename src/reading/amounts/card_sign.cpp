#include "reading/amounts/card_sign.h"

#include "reading/reading_context.h"

#include "model/parsed_transaction.h"
#include "reading/recognition/column_checks.h"
#include "reading/recognition/column_keywords.h"
#include "reading/recognition/column_names.h"
#include "reading/rows/row_rule_words.h"
#include "reading/text/reading_limits.h"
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

bool saysPayment(QStringView text) {
    return !text.isEmpty() && TMatchHelper::Match(text, CardPaymentWords(), false, false);
}

bool readsAsPayment(const TParsedTransaction& t) {
    // The memo is read in place; one kept a byte a character is widened for the
    // word search, which looks at all of it.
    const TTextView memo = t.RawMemoView();
    const bool memoSays = memo.utf16 ? saysPayment(QStringView(memo.utf16, memo.size))
                                     : !memo.IsEmpty() && saysPayment(memo.ToString());
    return memoSays || saysPayment(t.RawName()) || saysPayment(t.TransType());
}

// 'Charges', 'Debit', 'Withdrawal': a column named for money out alone.
bool namedByDebitWord(const QString& header) {
    return TMatchHelper::Match(header, ColumnKeywords(TColumnKeywords::Debit), false, false) &&
           !TMatchHelper::Match(header, ColumnKeywords(TColumnKeywords::Credit), false, false);
}

// The name of a column whose every filled cell is a masked card number, or an
// empty text.
QString maskedCardColumn(TReadingContext& context, const TSourceLines& lines,
                         const TCSVConfig& config) {
    QStringList names;
    GetColumnNames(context, lines, names, config, kMaxRecognitionCells);
    if (names.isEmpty())
        return QString();
    const TColumnSample sample(context.Dates, lines, config, names);
    for (qsizetype c = 0; c < names.size(); ++c) {
        qsizetype filled = 0;
        bool masked = true;
        for (qsizetype r = 0; r < sample.rowCount() && masked; ++r) {
            const QString cell = sample.cell(r, c);
            if (cell.isEmpty())
                continue;
            ++filled;
            masked = IsMaskedCardNumber(cell);
        }
        if (masked && filled > 0)
            return names.at(c);
    }
    return QString();
}

QString evidence(const QList<TParsedTransaction*>& rows, const TCSVConfig& config,
                 const TSourceLines* lines, TReadingContext* context) {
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
    if (withAmount == 0 || positive * 4 < withAmount * 3)
        return QString();
    const QString share = QStringLiteral("%1 of %2 amounts positive").arg(positive).arg(withAmount);
    if (withAmount < kCardRowsNeeded) {
        // Too few rows for the signs to tell: only a card number can, and only
        // where no row is negative.
        if (negative > 0 || !lines || !context)
            return QString();
        const QString card = maskedCardColumn(*context, *lines, config);
        return card.isEmpty()
                   ? QString()
                   : QStringLiteral("%1, card numbers in the column \"%2\"").arg(share, card);
    }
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

} // namespace

bool IsMaskedCardNumber(QStringView cell) {
    int masks = 0, digits = 0;
    for (const QChar c : cell) {
        if (c == u'*' || c == u'x' || c == u'X' || c == u'\u2022')
            ++masks;
        else if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c != u' ' && c != u'-' && c != u'.')
            return false;
    }
    // Four hidden digits at least, no more shown than a card number's first six
    // and last four, and the last ones shown: '11600006-XXXXXXXX-XXXXXXXX' is an
    // account number.
    return masks >= 4 && digits >= 2 && digits <= 10 && !cell.isEmpty() && cell.back().isDigit();
}

QString PositiveChargesEvidence(const QList<TParsedTransaction*>& rows, const TCSVConfig& config) {
    return evidence(rows, config, nullptr, nullptr);
}

QString PositiveChargesEvidence(TReadingContext& context, const QList<TParsedTransaction*>& rows,
                                const TCSVConfig& config, const TSourceLines& lines) {
    return evidence(rows, config, &lines, &context);
}

} // namespace ledgrin
