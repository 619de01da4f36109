// Roles from the look of the data cells: GuessColumnsFromData.
#include "reading/recognition/column_recognition.h"

#include "model/tdate.h"
#include "model/text.h"
#include "reading/amounts/amount_helper.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/balance_arithmetic.h"
#include "reading/recognition/column_keywords.h"
#include "reading/recognition/column_names.h"
#include "reading/text/reading_limits.h"
#include "reading/words/match_helper.h"

#include <optional>

namespace ledgrin {

namespace {

// Cell values are looked up as V + "," in the stored value texts.
bool listedValue(const QString& values, const QString& v) {
    return values.contains(v + QLatin1Char(','));
}

bool sameColumn(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// 1-based position of the first c in s, 0 when absent.
qsizetype position(const QString& s, QChar c) {
    return s.indexOf(c) + 1;
}

// What a column's name says about it, worked out when first asked (a wide file has
// many columns that are never asked about).
class TColumnTraits {
public:
    explicit TColumnTraits(const QString& name) : name_(name) {}
    const QString& name() const { return name_; }

    // 'Type', 'Transaction type': a memo only once the indicator was rejected.
    bool namedType() {
        if (!namedType_)
            namedType_ = TMatchHelper::Match(name_, QStringLiteral("\"TYPE\""), false, false);
        return *namedType_;
    }
    // 'Flag', 'Amount', 'Date': never the memo.
    bool namedAsNonMemo() {
        if (!namedAsNonMemo_)
            namedAsNonMemo_ = TMatchHelper::Match(
                name_, QStringLiteral(R"("FLAG","AMOUNT","DATE")"), false, false);
        return *namedAsNonMemo_;
    }
    // 'BAI code' columns hold numeric type codes, not DR/CR.
    bool namedAsCode() const {
        const QString upper = UpperASCII(name_);
        return upper.contains(QLatin1String("BAI")) || upper.contains(QLatin1String("CODE"));
    }

private:
    QString name_;
    std::optional<bool> namedType_;
    std::optional<bool> namedAsNonMemo_;
};

class TDataGuesser {
public:
    TDataGuesser(TDateHelper& dates, const QStringList& names, TCSVConfig& config)
        : dates_(dates), config_(config) {
        GetMappedColumnNames(config, used_);
        decimalSeparator_ = LocaleDecimalSeparator();
        columns_.reserve(names.size());
        for (const QString& name : names)
            columns_.append(TColumnTraits(name));
    }

    // Looks at one row; true when every column has a role now.
    bool readRow(const QStringList& cells) {
        rowGaveCandidate_ = false;
        for (qsizetype c = 0; c < columns_.size(); ++c) {
            const QString cell = TrimText(cells.at(c));
            if (!cell.isEmpty())
                readCell(c, UpperASCII(cell));
        }
        return used_.size() >= columns_.size();
    }

    // The amount candidates and the longest text become roles.
    void finish() {
        if (!amount1_.isEmpty() && !amount2_.isEmpty()) {
            // The column that had the first value is taken as money out.
            config_.AmountOutField = amount1_;
            config_.AmountInField = amount2_;
        } else if (!amount1_.isEmpty()) {
            config_.AmountField = amount1_;
        }
        if (config_.MemoField.isEmpty() && !bestMemo_.isEmpty())
            config_.MemoField = bestMemo_;
    }

private:
    bool isUsed(const QString& name) const {
        for (const QString& u : used_)
            if (sameColumn(u, name))
                return true;
        return false;
    }

    void take(QString& field, const QString& name) {
        field = name;
        used_.append(name);
    }

    void readCell(qsizetype c, const QString& v) {
        TColumnTraits& column = columns_[c];
        const QString& n = column.name();
        bool used = isUsed(n);
        // A Type column holding 'POS' and 'ATM' is no debit/credit indicator.
        if (used && sameColumn(n, config_.ColumnTypeField) &&
            !listedValue(IndicatorCellValues(), v) && !column.namedAsCode()) {
            config_.ColumnTypeField.clear();
            used_.removeAt(indexOfUsed(n));
            indicatorRejected_ = true;
            used = isUsed(n);
        }
        if (used)
            return;

        const QString normalized = NormalizeAmountText(v);
        double value = 0;
        const bool isAmount = TryStrToAmount(normalized, value, true);

        TDate date = 0;
        if (dates_.ConvertDate(v, date, 0)) {
            if (config_.DateField.isEmpty())
                take(config_.DateField, n);
            return;
        }

        if (config_.AmountField.isEmpty() && config_.AmountInField.isEmpty() &&
            config_.AmountOutField.isEmpty() && isAmount &&
            (amount1_.isEmpty() || amount2_.isEmpty()) && !rowGaveCandidate_) {
            if (qualifiesAsAmount(c, v, normalized))
                offerAmountCandidate(n);
            return;
        }

        if (v == QLatin1String("*") && config_.ClearedField.isEmpty()) {
            take(config_.ClearedField, n);
        } else if (v.size() == 3 && listedValue(CurrencyCellValues(), v) &&
                   config_.CurrencyField.isEmpty()) {
            take(config_.CurrencyField, n);
        } else if (listedValue(IndicatorCellValues(), v) && hasAmountColumn() &&
                   config_.ColumnTypeField.isEmpty() && !indicatorRejected_) {
            take(config_.ColumnTypeField, n);
        } else if (config_.MemoField.isEmpty() && config_.NameField.isEmpty() && !isAmount &&
                   (indicatorRejected_ || !column.namedType()) && !column.namedAsNonMemo() &&
                   v.size() > bestMemoLength_ && !IsExponentNumber(v)) {
            // Not a date either: that was ruled out above.
            bestMemo_ = n;
            bestMemoLength_ = v.size();
        }
    }

    // '12.50', '12,50' and two-character values such as '12' qualify; so does a
    // value right of the first candidate ('1234' in a debit/credit pair).
    bool qualifiesAsAmount(qsizetype c, const QString& v, const QString& t) const {
        if (position(t, u'.') == t.size() - 2 || position(t, u',') == t.size() - 2)
            return true;
        if (!amount1_.isEmpty() && c > 1 && sameColumn(columns_.at(c - 1).name(), amount1_))
            return true;
        return decimalSeparator_ != u'.' && position(t, decimalSeparator_) == v.size() - 2;
    }

    void offerAmountCandidate(const QString& n) {
        if (n == amount1_ || n == amount2_) {
            rowGaveCandidate_ = true;
            return;
        }
        if (rowGaveCandidate_)
            return;
        if (amount1_.isEmpty())
            amount1_ = n;
        else if (amount2_.isEmpty() && n != amount1_)
            amount2_ = n;
        rowGaveCandidate_ = true;
    }

    bool hasAmountColumn() const {
        return !config_.AmountInField.isEmpty() || !config_.AmountOutField.isEmpty() ||
               !config_.AmountField.isEmpty() || !amount1_.isEmpty() || !amount2_.isEmpty();
    }

    qsizetype indexOfUsed(const QString& name) const {
        for (qsizetype i = 0; i < used_.size(); ++i)
            if (sameColumn(used_.at(i), name))
                return i;
        return -1;
    }

    TDateHelper& dates_;
    TCSVConfig& config_;
    QList<TColumnTraits> columns_;
    QStringList used_;
    QChar decimalSeparator_;
    QString amount1_, amount2_;
    QString bestMemo_;
    qsizetype bestMemoLength_ = 0;
    bool indicatorRejected_ = false;
    bool rowGaveCandidate_ = false;
};

// Rows a file without a header shows to the balance arithmetic: enough for a
// statement, few enough to stay quick on a large file.
constexpr qsizetype kBalanceRowsLooked = 500;

// The cells short enough to be amounts, the others empty: a row kept for the
// balance arithmetic holds no copy of a long text ('a line of 200 MB').
QStringList amountSizedCells(const QStringList& cells) {
    constexpr qsizetype kLongestAmountText = 120;
    QStringList out;
    out.reserve(cells.size());
    for (const QString& cell : cells)
        out.append(cell.size() <= kLongestAmountText ? cell : QString());
    return out;
}

// In a file without a header the first column of two-decimal values is taken as
// the amount; a running balance beside it can prove another one (a 'balance
// before' column that comes first).
void preferBalanceProvenAmount(const QList<QStringList>& rows, const QStringList& names,
                               TCSVConfig& config) {
    if (config.CHasHeader || config.AmountField.isEmpty() || !config.AmountInField.isEmpty() ||
        !config.AmountOutField.isEmpty())
        return;
    QList<qsizetype> skipped;
    const qsizetype date = IndexOfColumn(config.DateField, names);
    if (date >= 0)
        skipped.append(date);
    const TBalanceProof proof = ProveAmountByBalance(rows, skipped);
    if (proof.Amount < 0 || proof.Amount >= names.size() ||
        sameColumn(names.at(proof.Amount), config.AmountField))
        return;
    config.AmountField = names.at(proof.Amount);
    if (proof.BalanceAfter && config.BalanceField.isEmpty())
        config.BalanceField = names.at(proof.Balance);
}

// 'Date,Description,Amount,Transaction Type' again below the rows (exports that
// join several sheets or pages): the header repeated, not data. Its 'Transaction
// Type' cell would otherwise reject the indicator column as holding no debit/credit
// marks.
bool repeatsHeader(const QStringList& cells, const QStringList& names) {
    qsizetype same = 0;
    for (qsizetype c = 0; c < names.size() && c < cells.size(); ++c) {
        const QString cell = TrimText(cells.at(c));
        if (cell.isEmpty())
            continue;
        if (cell.compare(TrimText(names.at(c)), Qt::CaseInsensitive) != 0)
            return false;
        ++same;
    }
    return same >= 2;
}

} // namespace

bool GuessColumnsFromData(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config) {
    if (lines.isEmpty())
        return false;
    QStringList names;
    GetColumnNames(context, lines, names, config, kMaxRecognitionCells);
    qsizetype first = config.CHasHeader ? 1 : 0;
    if (config.StartLine > 1)
        first += config.StartLine - 1;
    if (first >= lines.size())
        return false;

    TDataGuesser guesser(context.Dates, names, config);
    QStringList cells;
    QList<QStringList> rows; // for the balance arithmetic, without a header only
    bool allRoles = false;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (TMatchHelper::Match(line, QStringLiteral("\"OPENING BALANCE\""), false, false))
            continue;
        context.SplitLine(line, cells, config.CFieldSeparator, kMaxRecognitionCells);
        while (cells.size() < names.size())
            cells.append(QString());
        if (config.CHasHeader && repeatsHeader(cells, names))
            continue;
        if (!config.CHasHeader && rows.size() < kBalanceRowsLooked)
            rows.append(amountSizedCells(cells));
        if (!allRoles && guesser.readRow(cells)) {
            allRoles = true;
            if (config.CHasHeader)
                break;
        }
        if (allRoles && rows.size() >= kBalanceRowsLooked)
            break;
    }
    if (!allRoles)
        guesser.finish();
    preferBalanceProvenAmount(rows, names, config);
    return allRoles;
}

} // namespace ledgrin
