#include "app/transaction_list.h"

#include "model/parsed_transaction.h"
#include "model/shared_texts.h"
#include "reading/descriptions/description_cleanup.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace ledgrin {

namespace {

double SplitAmountOf(const TParsedTransaction& t, int part) {
    const auto& parts = t.Split();
    return part < parts.size() ? parts.at(part)->SplitAmount() : 0.0;
}

// The stored value a column sorts by (not its display text).
double SortValue(TSortKey key, const TParsedTransaction& t) {
    switch (key) {
    case TSortKey::RowNumber:
        return double(t.Row());
    case TSortKey::Date:
        return t.Date();
    case TSortKey::Amount:
        return t.Amount();
    case TSortKey::Deposit:
        return t.AmountIn();
    case TSortKey::Withdrawal:
        return t.AmountOut();
    case TSortKey::Balance:
        return t.Balance();
    case TSortKey::Text:
        return 0;
    default:
        return SplitAmountOf(t, int(key) - int(TSortKey::Split1));
    }
}

// Maps payees and categories of many rows with one set of rules: each list
// parsed once, and each distinct payee (and payee with category) mapped once,
// since a statement repeats its payees (a hundred rules tried on 100k rows is
// ten million searches otherwise). The caches stop growing at a bound, so a
// list of only distinct payees costs no more than a fixed amount of memory.
class TRowMapper {
public:
    explicit TRowMapper(const TMappingRules& rules)
        : FRules(rules), FMapPayees(!FRules.Payee.IsEmpty()),
          FMapCategories(!FRules.PayeeCategory.IsEmpty() || !FRules.Category.IsEmpty()) {}

    // Without rules (the usual case) the payee maps to itself and the
    // category to the raw one.
    void Map(TParsedTransaction& t) {
        if (!FMapPayees) {
            if (t.MappedPayee() != t.Payee())
                t.SetMappedPayee(t.Payee());
        } else if (const auto hit = FPayees.constFind(t.Payee()); hit != FPayees.cend()) {
            t.SetMappedPayee(*hit);
        } else {
            const QString mapped = MapPayee(FRules, t.Payee());
            if (FPayees.size() < kCacheBound)
                FPayees.insert(t.Payee(), mapped);
            t.SetMappedPayee(mapped);
        }
        if (!FMapCategories) {
            t.SetMappedCategory(t.RawJustCategory());
            return;
        }
        std::pair<QString, QString> key(t.Payee(), t.RawJustCategory());
        if (const auto hit = FCategories.constFind(key); hit != FCategories.cend()) {
            t.SetMappedCategory(*hit);
        } else {
            const QString mapped = MapCategory(FRules, key.first, key.second);
            if (FCategories.size() < kCacheBound)
                FCategories.insert(std::move(key), mapped);
            t.SetMappedCategory(mapped);
        }
    }

private:
    static constexpr qsizetype kCacheBound = 1 << 16;
    const TCompiledMappingRules FRules;
    const bool FMapPayees;
    const bool FMapCategories;
    QHash<QString, QString> FPayees;
    QHash<std::pair<QString, QString>, QString> FCategories;
};

// Payee and memo of a row from its raw name and memo (the rules come after).
void DeriveNames(TParsedTransaction& t, const TListOptions& options, TPayeeCutter& cutter,
                 TSharedTexts& payees) {
    // Every text set here is clean already: the raw memo and name are stored
    // cleaned, a payee cut out of the clean memo holds only its characters and
    // spaces, and the fixed words put in front are plain ASCII. So the setters
    // (and the payee cut) that skip cleaning are used.
    QString memo = t.RawMemo();
    QString name = t.RawName();
    if (options.SwitchPayeeMemo)
        std::swap(memo, name);
    // The memo is kept packed: `memo` stays what it holds, so it is never read back.
    t.SetCleanMemo(memo);
    if (!name.isEmpty())
        t.SetCleanPayee(name);
    else if (options.AllowEmptyName)
        t.SetCleanPayee(QString());
    else
        t.SetCleanPayee(cutter.FromCleanDescription(memo, payees));
    if (memo.isEmpty() && options.MemoFromName) {
        memo = t.Payee();
        t.SetCleanMemo(memo);
    }
    if (memo.isEmpty() && !t.Reference().isEmpty())
        t.SetCleanMemo(QStringLiteral("Reference ") + t.Reference());
    if (t.Payee().isEmpty() && !options.AllowEmptyName)
        t.SetCleanPayee(t.CheckNum().isEmpty() ? QStringLiteral("No payee")
                                               : QStringLiteral("CHECK ") + t.CheckNum());
}

} // namespace

void DeriveListValues(TParsedTransaction& t, const TListOptions& options,
                      const TMappingRules& rules, const TDateHelper& dates) {
    TPayeeCutter cutter(dates);
    TSharedTexts payees;
    DeriveNames(t, options, cutter, payees);
    TRowMapper(rules).Map(t);
}

void NegateAmounts(TParsedTransaction& t) {
    t.SetAmount(-t.Amount());
    for (TParsedTransaction* part : t.Split())
        part->SetSplitAmount(-part->SplitAmount());
}

TTransactionList::~TTransactionList() {
    Clear();
}

void TTransactionList::Rebuild(const TListOptions& options, const TMappingRules& rules,
                               const TDateHelper& dates) {
    TRowMapper mapper(rules);
    FRows.clear();
    FRows.reserve(FTransactions.size());
    qint32 row = 0;
    TPayeeCutter cutter(dates);
    TSharedTexts payees;
    for (TParsedTransaction* t : FTransactions) {
        t->SetRow(++row);
        DeriveNames(*t, options, cutter, payees);
        mapper.Map(*t);
        FRows.push_back({t, true});
    }
}

void TTransactionList::Refill(const TListOptions& options, const TMappingRules& rules,
                              const TDateHelper& dates) {
    TRowMapper mapper(rules);
    TPayeeCutter cutter(dates);
    TSharedTexts payees;
    for (const TListRow& row : FRows) {
        if (row.Transaction) {
            DeriveNames(*row.Transaction, options, cutter, payees);
            mapper.Map(*row.Transaction);
        }
    }
}

void TTransactionList::RemapRules(const TMappingRules& rules) {
    TRowMapper mapper(rules);
    for (const TListRow& row : FRows)
        if (row.Transaction)
            mapper.Map(*row.Transaction);
}

void TTransactionList::Clear() {
    FRows.clear();
    // Last first, as an account deletes its own.
    while (!FTransactions.isEmpty())
        delete FTransactions.takeLast();
}

void TTransactionList::Sort(TSortKey key, int direction,
                            const std::function<QString(const TParsedTransaction&)>& cellText) {
    if (direction == 0)
        return;
    if (key != TSortKey::Text) {
        // Each row's value is read once: comparing through the transactions
        // would visit a million scattered objects some twenty times each.
        std::vector<std::pair<double, TListRow>> keyed;
        keyed.reserve(FRows.size());
        for (const TListRow& row : FRows)
            keyed.emplace_back(row.Transaction ? direction * SortValue(key, *row.Transaction) : 0.0,
                               row);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (!a.second.Transaction || !b.second.Transaction)
                return false; // a row without a transaction compares equal to any row
            return a.first < b.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            FRows[i] = keyed[i].second;
        return;
    }
    if (!cellText)
        return;
    // Cell texts are made once per row, not once per comparison.
    std::vector<std::pair<QString, TListRow>> keyed;
    keyed.reserve(FRows.size());
    for (const TListRow& row : FRows)
        keyed.emplace_back(row.Transaction ? cellText(*row.Transaction) : QString(), row);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (!a.second.Transaction || !b.second.Transaction)
            return false;
        return direction * a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        FRows[i] = keyed[i].second;
}

void TTransactionList::SetChecked(const std::vector<qsizetype>& rows, bool checked) {
    for (qsizetype i : rows) {
        if (i >= 0 && i < qsizetype(FRows.size()))
            FRows[i].Checked = checked;
    }
}

void TTransactionList::ReverseSigns(const std::vector<qsizetype>& rows) {
    for (qsizetype i : rows) {
        if (i >= 0 && i < qsizetype(FRows.size()) && FRows[i].Transaction)
            NegateAmounts(*FRows[i].Transaction);
    }
}

void TTransactionList::ReverseAmount(qsizetype row) {
    if (row >= 0 && row < qsizetype(FRows.size()) && FRows[row].Transaction) {
        NegateAmounts(*FRows[row].Transaction);
    }
}

void TTransactionList::SetRowChecked(qsizetype row, bool checked) {
    if (row >= 0 && row < qsizetype(FRows.size()))
        FRows[row].Checked = checked;
}

void TTransactionList::DeleteFrom(qsizetype first) {
    while (FTransactions.size() > std::max<qsizetype>(first, 0))
        delete FTransactions.takeLast();
}

TTransactionList::TContents TTransactionList::Take() {
    TContents out{std::move(FTransactions), std::move(FRows)};
    FTransactions.clear();
    FRows.clear();
    return out;
}

void TTransactionList::Restore(TContents contents) {
    Clear();
    FTransactions = std::move(contents.Transactions);
    FRows = std::move(contents.Rows);
}

void TTransactionList::Delete(TContents& contents) {
    contents.Rows.clear();
    // First first: a reload's new transactions stand behind these in their
    // accounts, so each leaves from the front of its account's list (cheap),
    // not from the middle.
    for (TParsedTransaction* t : std::as_const(contents.Transactions))
        delete t;
    contents.Transactions.clear();
}

QList<TParsedTransaction*> TTransactionList::CheckedTransactions() const {
    QList<TParsedTransaction*> out;
    for (const TListRow& row : FRows) {
        if (row.Checked && row.Transaction)
            out.append(row.Transaction);
    }
    return out;
}

} // namespace ledgrin
