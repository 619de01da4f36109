#include "reading/recognition/column_refinement.h"

#include "reading/amounts/amount_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_checks.h"
#include "reading/recognition/column_keywords.h"
#include "reading/recognition/column_names.h"
#include "reading/recognition/folded_keywords.h"
#include "reading/recognition/header_rules.h"
#include "reading/rows/row_keywords.h"
#include "reading/text/reading_limits.h"
#include "reading/words/match_helper.h"

#include <optional>

namespace ledgrin {

namespace {

// The date role is kept under the exact-pass table, as header matching keeps it.
constexpr TColumnKeywords kDate = TColumnKeywords::DateExact;

// Rounds of banning and matching again: each bans at least one more column, and a
// statement has only a few columns a role could move to.
constexpr int kMaxRounds = 12;

bool isIndicatorHeader(const QString& name) {
    const QString folded = FoldHeaderText(name);
    if (MatchesFoldedKeywords(folded, TFoldedKeywords::IndicatorHeader, false))
        return true;
    // 'CreditDebet', 'Debit/Credit': a header naming both sides.
    return MatchesFoldedKeywords(folded, TFoldedKeywords::IndicatorCredit, false) &&
           MatchesFoldedKeywords(folded, TFoldedKeywords::IndicatorDebit, false);
}

// 'EUR', 'USD': a currency code in every filled cell.
bool holdsCurrencyCodes(const TColumnSample& sample, qsizetype column) {
    qsizetype filled = 0;
    for (qsizetype r = 0; r < sample.rowCount(); ++r) {
        const QString cell = sample.cell(r, column);
        if (cell.isEmpty())
            continue;
        ++filled;
        if (cell.size() != 3)
            return false;
        for (QChar c : cell)
            if (c < u'A' || c > u'Z')
                return false;
    }
    return filled > 0;
}

// 'Mutatie' over 'EUR' and an unnamed column after it over '0,19': one header over
// a currency and its amount. The pairs by the named column's position.
QList<std::pair<qsizetype, qsizetype>> currencyAmountPairs(const QStringList& names,
                                                           const TColumnSample& sample) {
    QList<std::pair<qsizetype, qsizetype>> pairs;
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QString next = QStringLiteral("Field%1").arg(i + 2);
        if (names.at(i).startsWith(QLatin1String("Field")) ||
            names.at(i + 1).compare(next, Qt::CaseInsensitive) != 0)
            continue;
        if (holdsCurrencyCodes(sample, i) && sample.facts(names.at(i + 1)).holdsAmounts())
            pairs.append({i, i + 1});
    }
    return pairs;
}

class TRefiner {
public:
    TRefiner(const QStringList& names, const TColumnSample& sample)
        : names_(names), sample_(sample), pairs_(currencyAmountPairs(names, sample)) {
        rules_.moreWords = true;
        for (const QString& name : names) {
            if (!isIndicatorHeader(name))
                continue;
            const TColumnFacts f = facts(name);
            if (f.filled == 0)
                rules_.noRole.append(name); // an indicator column empty in every row
            else if (f.holdsIndicators())
                rules_.indicators.append(name);
            // Amounts under 'Debit/Credit' are a signed amount column: the literal
            // rules have it.
        }
    }

    void run(TCSVConfig& config) {
        TCSVConfig trial = config;
        for (int round = 0; round < kMaxRounds; ++round) {
            THeaderMoneySource source;
            MatchHeaderColumns(names_, trial, rules_, &source);
            movePairedRoles(trial);
            if (!banImplausible(trial, source))
                break;
        }
        config = trial;
    }

private:
    // A money or balance role given to the currency of a pair goes to its amount,
    // and the currency column becomes the currency.
    void movePairedRoles(TCSVConfig& trial) const {
        for (const auto& [currency, amount] : pairs_) {
            const QString& header = names_.at(currency);
            bool moved = false;
            for (QString* field : {&trial.AmountField, &trial.AmountInField, &trial.AmountOutField,
                                   &trial.BalanceField}) {
                if (field->compare(header, Qt::CaseInsensitive) == 0) {
                    *field = names_.at(amount);
                    moved = true;
                }
            }
            if (moved && trial.CurrencyField.isEmpty())
                trial.CurrencyField = header;
        }
    }

    const TColumnFacts& facts(const QString& name) {
        for (const auto& [known, f] : facts_)
            if (known.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        facts_.append({name, sample_.facts(name)});
        return facts_.last().second;
    }

    void ban(TColumnKeywords role, const QString& name) { rules_.bans[role].append(name); }

    // Bans every column that fails the data check of its role; true when any was.
    bool banImplausible(const TCSVConfig& trial, const THeaderMoneySource& source) {
        bool banned = false;
        const auto check = [&](TColumnKeywords role, const QString& name, bool plausible) {
            if (name.isEmpty() || plausible)
                return;
            ban(role, name);
            banned = true;
        };
        if (!trial.DateField.isEmpty())
            check(kDate, trial.DateField, facts(trial.DateField).holdsDates());
        if (!trial.AmountField.isEmpty())
            check(source.amount, trial.AmountField, facts(trial.AmountField).holdsAmounts());
        banned = checkMoneySide(trial, TColumnKeywords::Credit, trial.AmountInField) || banned;
        banned = checkMoneySide(trial, TColumnKeywords::Debit, trial.AmountOutField) || banned;
        for (const auto& [role, name] : {std::pair{TColumnKeywords::Memo, trial.MemoField},
                                         std::pair{TColumnKeywords::Payee, trial.NameField}}) {
            if (!name.isEmpty()) {
                const TColumnFacts& f = facts(name);
                check(role, name, f.filled == 0 || !f.holdsMostlyDatesOrNumbers());
            }
        }
        return banned;
    }

    // A money-in or money-out column of a pair. One with cells must hold amounts;
    // an empty one (a statement without credits) yields only to another column of
    // the same role.
    bool checkMoneySide(const TCSVConfig& trial, TColumnKeywords role, const QString& name) {
        if (name.isEmpty())
            return false;
        const TColumnFacts& f = facts(name);
        if (f.filled > 0) {
            if (f.holdsAmounts())
                return false;
            ban(role, name);
            return true;
        }
        THeaderRules tried = rules_;
        tried.bans[role].append(name);
        TCSVConfig other = trial;
        MatchHeaderColumns(names_, other, tried);
        const QString& replacement =
            role == TColumnKeywords::Credit ? other.AmountInField : other.AmountOutField;
        if (replacement.isEmpty())
            return false;
        ban(role, name);
        return true;
    }

    const QStringList& names_;
    const TColumnSample& sample_;
    const QList<std::pair<qsizetype, qsizetype>> pairs_;
    THeaderRules rules_;
    QList<std::pair<QString, TColumnFacts>> facts_;
};

bool hasOtherRole(const TCSVConfig& config, const QString& name) {
    QStringList mapped;
    GetMappedColumnNames(config, mapped);
    return mapped.contains(name, Qt::CaseInsensitive);
}

bool isMemoHeader(const QString& name) {
    return TMatchHelper::Match(name, ColumnKeywords(TColumnKeywords::Memo), false, false) ||
           MatchesFoldedKeywords(FoldHeaderText(name), TFoldedKeywords::Memo, false);
}

// 'Flag', 'Amount', 'Date', 'Type': names of columns that never hold the memo.
bool isNamedAsNonMemo(const QString& name) {
    return TMatchHelper::Match(name, u"\"FLAG\",\"AMOUNT\",\"DATE\",\"TYPE\"", false, false);
}

// A column of words: most of its filled cells are plain text.
bool holdsText(const TColumnFacts& f) {
    return f.filled > 0 && f.plainText * 2 > f.filled;
}

// As the row reader reads an indicator: a listed debit text, or a BAI code from 400.
bool readsAsDebit(const QString& mark) {
    QString upper = mark;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    if (DebitIndicatorValues().contains(QLatin1Char(',') + upper + QLatin1Char(',')))
        return true;
    bool ok = false;
    const int code = upper.toInt(&ok);
    return ok && code >= 400;
}

// Whether the indicator's reading (a debit or a credit, as the row reader takes
// it) disagrees with the sign of the amount on more rows than it agrees.
bool indicatorContradictsSigns(const TColumnSample& sample, const QString& indicator,
                               const QString& amount) {
    const qsizetype indicatorColumn = sample.column(indicator);
    const qsizetype amountColumn = sample.column(amount);
    qsizetype agree = 0;
    qsizetype disagree = 0;
    for (qsizetype r = 0; r < sample.rowCount(); ++r) {
        const QString mark = sample.cell(r, indicatorColumn);
        double value = 0;
        if (mark.isEmpty() ||
            !TryStrToAmount(NormalizeAmountText(sample.cell(r, amountColumn)), value, true) ||
            value == 0)
            continue;
        const bool debit = readsAsDebit(mark);
        ((value < 0) == debit ? agree : disagree) += 1;
    }
    return disagree > agree;
}

} // namespace

void RefineHeaderColumns(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config) {
    if (lines.isEmpty())
        return;
    QStringList names;
    GetColumnNames(context, lines, names, config, kMaxRecognitionCells);
    if (names.isEmpty())
        return;
    const TColumnSample sample(context.Dates, lines, config, names);
    TRefiner(names, sample).run(config);
}

void KeepLiteralWhereNothingReplaced(const TCSVConfig& literal, TCSVConfig& config) {
    const auto keep = [&](QString TCSVConfig::*field) {
        const QString& was = literal.*field;
        if (!was.isEmpty() && (config.*field).isEmpty() && !hasOtherRole(config, was))
            config.*field = was;
    };
    keep(&TCSVConfig::DateField);
    keep(&TCSVConfig::MemoField);
    keep(&TCSVConfig::NameField);
    const bool noMoney = config.AmountField.isEmpty() && config.AmountInField.isEmpty() &&
                         config.AmountOutField.isEmpty();
    if (noMoney) {
        keep(&TCSVConfig::AmountField);
        keep(&TCSVConfig::AmountInField);
        keep(&TCSVConfig::AmountOutField);
    }
}

void RefineMemoAndPayee(TReadingContext& context, const TSourceLines& lines, TCSVConfig& config) {
    if (lines.isEmpty() || !config.CHasHeader)
        return;
    QStringList names;
    GetColumnNames(context, lines, names, config, kMaxRecognitionCells);
    const TColumnSample sample(context.Dates, lines, config, names);

    // 'K' (a debit in Hungarian, read as a credit) beside '-4990': when the amounts
    // carry their own signs and the indicator contradicts them on most rows, the
    // indicator would turn them the wrong way.
    if (!config.ColumnTypeField.isEmpty() && !config.AmountField.isEmpty() &&
        sample.facts(config.AmountField).holdsSignedAmounts() &&
        indicatorContradictsSigns(sample, config.ColumnTypeField, config.AmountField))
        config.ColumnTypeField.clear();

    // The account holder's own name on every row says nothing about the payee.
    constexpr qsizetype kRowsForConstant = 3;
    if (!config.NameField.isEmpty()) {
        const TColumnFacts payee = sample.facts(config.NameField);
        if (payee.isConstant() && payee.filled >= kRowsForConstant)
            config.NameField.clear();
    }

    // A memo of booking kinds yields to a memo column that says more.
    if (!config.MemoField.isEmpty()) {
        const TColumnFacts memo = sample.facts(config.MemoField);
        if (memo.holdsFewRepeatedWords()) {
            for (const QString& name : names) {
                if (hasOtherRole(config, name) || !isMemoHeader(name))
                    continue;
                const TColumnFacts f = sample.facts(name);
                if (holdsText(f) && !f.holdsMostlyDatesOrNumbers() && !f.holdsFewRepeatedWords() &&
                    f.richness() > memo.richness()) {
                    config.MemoField = name;
                    break;
                }
            }
        }
    }

    // 'DIVIDEND RECEIVED ZOETIS INC (ZTS) (Cash)' under 'Action': an action column of
    // sentences, not of action words ('BUY', 'SELL'), says what happened better than
    // a memo of fewer different texts ('No Description' on every row). It stays the
    // action column too.
    if (!config.InvestmentActionField.isEmpty()) {
        const TColumnFacts action = sample.facts(config.InvestmentActionField);
        const TColumnFacts memo = sample.facts(config.MemoField);
        if (holdsText(action) && !action.holdsMostlyDatesOrNumbers() &&
            !action.holdsFewRepeatedWords() && action.richness() > memo.richness() &&
            action.distinct > memo.distinct)
            config.MemoField = config.InvestmentActionField;
    }

    // With a payee and no memo, the column of the longest plain text.
    if (config.MemoField.isEmpty() && !config.NameField.isEmpty()) {
        std::optional<QString> best;
        qsizetype bestLength = 0;
        for (const QString& name : names) {
            if (hasOtherRole(config, name) || isNamedAsNonMemo(name))
                continue;
            const TColumnFacts f = sample.facts(name);
            if (holdsText(f) && !f.holdsFewRepeatedWords() && f.longestPlainText > bestLength) {
                best = name;
                bestLength = f.longestPlainText;
            }
        }
        if (best)
            config.MemoField = *best;
    }
}

void GuessPayeeWithoutHeader(TReadingContext& context, const TSourceLines& lines,
                             TCSVConfig& config) {
    if (lines.isEmpty() || config.CHasHeader || config.MemoField.isEmpty() ||
        !config.NameField.isEmpty())
        return;
    // Names, not codes ('NGM', 'IDM') or single words.
    constexpr qsizetype kPayeeTextLength = 8;
    QStringList names;
    GetColumnNames(context, lines, names, config, kMaxRecognitionCells);
    const TColumnSample sample(context.Dates, lines, config, names);
    std::optional<QString> best;
    qsizetype bestRichness = 0;
    for (const QString& name : names) {
        if (hasOtherRole(config, name))
            continue;
        const TColumnFacts f = sample.facts(name);
        if (!holdsText(f) || f.holdsMostlyDatesOrNumbers() || f.holdsFewRepeatedWords() ||
            f.distinct < 2 || f.filled * 2 < sample.rowCount() ||
            f.averageTextLength() < kPayeeTextLength)
            continue;
        if (f.richness() > bestRichness) {
            best = name;
            bestRichness = f.richness();
        }
    }
    if (best)
        config.NameField = *best;
}

} // namespace ledgrin
