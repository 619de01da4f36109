#include "app/transaction_list.h"

#include "model/parsed_transaction.h"
#include "reading/description_cleanup.h"

#include <algorithm>

namespace ledgrin {

namespace {

int Sign(double v) {
    return (v > 0) - (v < 0);
}

int CompareBy(TSortKey key, const TParsedTransaction& a, const TParsedTransaction& b) {
    switch (key) {
    case TSortKey::RowNumber:
        return Sign(double(a.Row()) - double(b.Row()));
    case TSortKey::Date:
        return Sign(a.Date() - b.Date());
    case TSortKey::Amount:
        return Sign(a.Amount() - b.Amount());
    case TSortKey::Deposit:
        return Sign(a.AmountIn() - b.AmountIn());
    case TSortKey::Withdrawal:
        return Sign(a.AmountOut() - b.AmountOut());
    case TSortKey::Text:
        break;
    }
    return 0;
}

} // namespace

void DeriveListValues(TParsedTransaction& t, const TListOptions& options,
                      const TMappingRules& rules) {
    // Every text set here is clean already: the raw memo and name are stored
    // cleaned, a payee cut out of the clean memo holds only its characters and
    // spaces, and the fixed words put in front are plain ASCII. So the setters
    // (and the payee cut) that skip cleaning are used.
    QString memo = t.RawMemo();
    QString name = t.RawName();
    if (options.SwitchPayeeMemo)
        std::swap(memo, name);
    t.SetCleanMemo(memo);
    if (!name.isEmpty())
        t.SetCleanPayee(name);
    else if (options.AllowEmptyName)
        t.SetCleanPayee(QString());
    else
        t.SetCleanPayee(ExtractPayeeFromCleanDescription(t.Memo()));
    if (memo.isEmpty() && options.MemoFromName)
        t.SetCleanMemo(t.Payee());
    if (t.Memo().isEmpty() && !t.Reference().isEmpty())
        t.SetCleanMemo(QStringLiteral("Reference ") + t.Reference());
    if (t.Payee().isEmpty() && !options.AllowEmptyName)
        t.SetCleanPayee(t.CheckNum().isEmpty() ? QStringLiteral("No payee")
                                               : QStringLiteral("CHECK ") + t.CheckNum());
    // Without rules (the usual case) the payee maps to itself, which SetPayee has
    // made the mapped payee already, and the category to the raw one.
    if (!rules.Payee.isEmpty())
        t.SetMappedPayee(MapPayee(rules, t.Payee()));
    if (rules.PayeeCategory.isEmpty() && rules.Category.isEmpty())
        t.SetMappedCategory(t.RawJustCategory());
    else
        t.SetMappedCategory(MapCategory(rules, t.Payee(), t.RawJustCategory()));
}

void NegateAmounts(TParsedTransaction& t) {
    t.SetAmount(-t.Amount());
    for (TParsedTransaction* part : t.Split())
        part->SetSplitAmount(-part->SplitAmount());
}

TTransactionList::~TTransactionList() {
    Clear();
}

void TTransactionList::Rebuild(const TListOptions& options, const TMappingRules& rules) {
    FRows.clear();
    FRows.reserve(FTransactions.size());
    qint32 row = 0;
    for (TParsedTransaction* t : FTransactions) {
        t->SetRow(++row);
        DeriveListValues(*t, options, rules);
        FRows.push_back({t, true});
    }
}

void TTransactionList::Refill(const TListOptions& options, const TMappingRules& rules) {
    for (const TListRow& row : FRows) {
        if (row.Transaction)
            DeriveListValues(*row.Transaction, options, rules);
    }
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
    std::stable_sort(FRows.begin(), FRows.end(), [&](const TListRow& a, const TListRow& b) {
        if (!a.Transaction || !b.Transaction)
            return false; // a row without a transaction compares equal to any row
        int c = 0;
        if (key == TSortKey::Text) {
            if (cellText)
                c = cellText(*a.Transaction).compare(cellText(*b.Transaction), Qt::CaseInsensitive);
        } else {
            c = CompareBy(key, *a.Transaction, *b.Transaction);
        }
        return direction * c < 0;
    });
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
        TParsedTransaction& t = *FRows[row].Transaction;
        t.SetAmount(-t.Amount());
    }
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
