#pragma once

#include "app/mapping_rules.h"
#include "writing/ofx_document.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace ledgrin {

class TDateHelper;
class TParsedTransaction;

// The options that shape a row's payee and memo.
struct TListOptions {
    bool SwitchPayeeMemo = false; // "Switch Payee and Memo"
    bool AllowEmptyName = false;  // "Allow empty name"
    bool MemoFromName = true;     // "Get Memo from Name"
};

// Derives the payee and memo shown and written for t from its raw name and memo,
// then applies the rules to give the mapped payee and category:
//   raw name empty, memo 'POS PURCHASE 0412 STARBUCKS STORE 123' -> the payee
//     cut out of the memo; with AllowEmptyName, an empty payee;
//   name and memo empty, check 1234 -> payee "CHECK 1234", else "No payee";
//   memo empty, reference A77 -> memo "Reference A77" (unless MemoFromName
//     gave it the payee).
// Dates in a description are recognised as `dates` read them (left as they are).
void DeriveListValues(TParsedTransaction& t, const TListOptions& options,
                      const TMappingRules& rules, const TDateHelper& dates);

// One row of the transaction list: the transaction it shows and its tick.
// A row of the list: its transaction and whether it is checked. It is the
// writer's row, so a save hands the writer the list's rows as they stand.
using TListRow = TOFXRow;

// How a column of the list sorts: by the stored value (dates and amounts, not
// their display texts: "1,234.50" after "200.00"), by row number, or by the
// cell's text. Split1..Split8 are the amounts of the split parts (0 without one).
enum class TSortKey {
    RowNumber,
    Date,
    Amount,
    Deposit,
    Withdrawal,
    Balance,
    Split1,
    Split2,
    Split3,
    Split4,
    Split5,
    Split6,
    Split7,
    Split8,
    Text
};

// The transaction list: every transaction loaded since the last clear, and the
// rows that show them in display order with their ticks. The rows refer to the
// transactions; Clear deletes them (which takes them out of their accounts).
class TTransactionList {
public:
    TTransactionList() = default;
    ~TTransactionList();
    TTransactionList(const TTransactionList&) = delete;
    TTransactionList& operator=(const TTransactionList&) = delete;

    // All transactions in load order; the conversion appends to it.
    QList<TParsedTransaction*>& Transactions() { return FTransactions; }
    const QList<TParsedTransaction*>& Transactions() const { return FTransactions; }
    const std::vector<TListRow>& Rows() const { return FRows; }

    // Rebuilds all rows from the transactions in load order: numbers them from 1
    // (Row), derives their values and ticks every one.
    void Rebuild(const TListOptions& options, const TMappingRules& rules, const TDateHelper& dates);
    // Derives the values of every row again (after a rule or option change),
    // keeping order and ticks.
    void Refill(const TListOptions& options, const TMappingRules& rules, const TDateHelper& dates);
    // Applies the rules again to the payee and category of every row, which
    // is all a rule edit changes: the rows end as Refill leaves them, without
    // deriving payee and memo again.
    void RemapRules(const TMappingRules& rules);
    // Deletes every transaction and empties the list.
    void Clear();

    // Sorts the rows (stable) by key; direction +1 ascending, -1 descending.
    // For TSortKey::Text, cellText gives the compared text of a transaction.
    void Sort(TSortKey key, int direction,
              const std::function<QString(const TParsedTransaction&)>& cellText = {});

    // Ticks or unticks the rows at the given display positions.
    void SetChecked(const std::vector<qsizetype>& rows, bool checked);
    // "Change + / -": negates the amount and every split amount of the rows.
    void ReverseSigns(const std::vector<qsizetype>& rows);
    // A double-click: negates the amount of one row and of its split parts, as
    // "Change + / -" does (the writer writes the parts, so the total alone would
    // change nothing in the file).
    void ReverseAmount(qsizetype row);
    // The tick of the row at a display position.
    void SetRowChecked(qsizetype row, bool checked);

    // Deletes the transactions from position `first` of the load order on (a
    // load that was stopped); the rows are left alone, as a load rebuilds them
    // only when it is complete.
    void DeleteFrom(qsizetype first);

    // Everything the list holds, taken out of it (the list is then empty), so
    // that a reload can put it back when it is stopped.
    struct TContents {
        QList<TParsedTransaction*> Transactions;
        std::vector<TListRow> Rows;
    };
    TContents Take();
    // Puts taken contents back, deleting what the list holds now.
    void Restore(TContents contents);
    // Deletes taken contents.
    static void Delete(TContents& contents);

    // The transactions of the ticked rows in display order (not owned).
    QList<TParsedTransaction*> CheckedTransactions() const;

private:
    QList<TParsedTransaction*> FTransactions;
    std::vector<TListRow> FRows;
};

// Negates the amount and every split part's amount of t.
void NegateAmounts(TParsedTransaction& t);

} // namespace ledgrin
