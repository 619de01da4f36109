/*
 * Exercises TTransactionList, which owns heap TParsedTransaction objects in Transactions() and
 * presents them as TListRow entries in Rows(), each with a Checked tick, and DeriveListValues,
 * which fills payee, memo, mapped payee and mapped category from a transaction's raw fields,
 * TListOptions and TMappingRules. Rows exist only after Rebuild, so each test appends
 * transactions, calls Rebuild, and only then sorts, ticks or reverses signs by row index. TearDown
 * clears the list, which deletes the transactions, before destroying all accounts. Other cases
 * check that Take and Restore move whole contents, ticks included.
 */
#include "app/transaction_list.h"
#include "reading/dates/date_helper.h"

#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "reading/descriptions/description_cleanup.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ledgrin;

namespace {

class TransactionList : public testing::Test {
protected:
    // Clear runs first: it deletes each transaction and detaches it from its account, as
    // ClearDeletesTheTransactions shows, so the accounts must still exist when it runs.
    void TearDown() override {
        list.Clear();
        DestroyAllAccounts();
    }
    TParsedTransaction* Add(double amount, const QString& name = QString(),
                            const QString& memo = QString()) {
        // The new transaction is appended to Transactions(), which the list then owns and deletes
        // on Clear; it shows in Rows() only after the next Rebuild.
        auto* t = new TParsedTransaction(QStringLiteral("Default"), QStringLiteral("f.csv"));
        t->SetAmount(amount);
        t->SetRawName(name);
        t->SetRawMemo(memo);
        list.Transactions().append(t);
        return t;
    }
    // Reads in Rows() order, so the vector shows the current sort order.
    std::vector<double> Amounts() const {
        std::vector<double> out;
        for (const TListRow& row : list.Rows())
            out.push_back(row.Transaction->Amount());
        return out;
    }
    TTransactionList list;
    TMappingRules rules;
    TDateHelper dates;
};

} // namespace

TEST_F(TransactionList, PayeeAndMemoDerivation) {
    const QString card = QStringLiteral("POS PURCHASE 0412 12:31 STARBUCKS STORE 123 SEATTLE WA");
    struct Case {
        const char* name;
        QString rawName, rawMemo, reference, check;
        TListOptions options;
        QString payee, memo;
    };
    // The three flags are, in order, SwitchPayeeMemo, AllowEmptyName and MemoFromName, the names
    // the trace in the next test prints.
    const TListOptions plain{false, false, false};
    const TListOptions memoFromName{false, false, true};
    const TListOptions allowEmpty{false, true, false};
    const TListOptions switched{true, false, false};
    // Traced: with no name the payee is cut from the card memo and the memo stays; a lone check
    // number gives payee "CHECK 1234"; a reference fills an empty memo as "Reference A77" unless
    // MemoFromName copies the name; with nothing set the payee is "No payee" unless empty names
    // are allowed, which also drops the check number; switching swaps name and memo.
    const Case cases[] = {
        {"payee cut out of the memo", "", card, "", "", plain,
         ExtractPayeeFromDescription(dates, card), card},
        {"check number", "", "", "", "1234", plain, "CHECK 1234", ""},
        {"reference as memo", "Shop", "", "A77", "", plain, "Shop", "Reference A77"},
        {"memo from name wins over the reference", "Shop", "", "A77", "", memoFromName, "Shop",
         "Shop"},
        {"nothing at all", "", "", "", "", plain, "No payee", ""},
        {"empty name allowed", "", "Some memo", "", "", allowEmpty, "", "Some memo"},
        {"empty name allowed, nothing else", "", "", "", "7", allowEmpty, "", ""},
        {"switched", "The Name", "The Memo", "", "", switched, "The Memo", "The Name"},
        {"name and memo", "ACME", "Invoice 7", "", "", memoFromName, "ACME", "Invoice 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParsedTransaction t;
        t.SetRawName(c.rawName);
        t.SetRawMemo(c.rawMemo);
        t.SetReference(c.reference);
        t.SetCheckNum(c.check);
        DeriveListValues(t, c.options, rules, dates);
        EXPECT_EQ(t.Payee(), c.payee);
        EXPECT_EQ(t.Memo(), c.memo);
        // No rules are set, so the mapped payee is the payee itself.
        EXPECT_EQ(t.MappedPayee(), c.payee);
    }
}

// A memo stored as the reader stores it (memo and raw memo one text) is read in
// place; one stored otherwise, or edited since, or on a row not yet touched, is
// read as a string. Each way gives the same names as the plainest one (only a
// raw memo set), for every option, on Latin-1 and wider memos, and the memo
// ends as the raw memo, or as the option puts it.
TEST_F(TransactionList, NamesDoNotDependOnHowTheMemoWasStored) {
    // AsRead stores memo and raw memo as one text; the later values then edit it, clear it or mark
    // the row not touched.
    enum class Stored { RawOnly, AsRead, AsReadUntouched, AsReadThenEdited, AsReadThenCleared };
    const QStringList memos = {"POS PURCHASE 0412 12:31 STARBUCKS STORE 123 SEATTLE WA",
                               "CHECK #1001",
                               "ONLINE TRANSFER TO SAVINGS 32098",
                               "POS PURCHASE 3012 06:35 CAF\u00C9 CENTRAL 33 WIEN W",
                               "\u0160KODA SERVIS 12 PRAHA",
                               "ACME",
                               "",
                               "  "};
    const TListOptions optionSets[] = {
        {false, false, false}, {false, false, true}, {false, true, false}, {true, false, false}};
    // Each stored form is applied before DeriveListValues, which must then bring every form to the
    // RawOnly result.
    const auto derive = [&](const QString& name, const QString& memo, const QString& reference,
                            Stored stored, const TListOptions& options) {
        auto t = std::make_unique<TParsedTransaction>();
        t->SetRawName(name);
        t->SetReference(reference);
        if (stored == Stored::RawOnly) {
            t->SetRawMemo(memo);
        } else {
            t->SetMemoAndRawMemo(memo);
            if (stored == Stored::AsReadThenEdited)
                t->SetMemo(QStringLiteral("edited"));
            if (stored == Stored::AsReadThenCleared)
                t->SetMemo(QString());
            if (stored == Stored::AsReadUntouched)
                t->SetNotTouched();
        }
        DeriveListValues(*t, options, rules, dates);
        return t;
    };
    for (const QString& memo : memos)
        for (const QString& name : {QString(), QStringLiteral("The Name")})
            for (const QString& reference : {QString(), QStringLiteral("A77")})
                for (const TListOptions& options : optionSets) {
                    SCOPED_TRACE(testing::Message() << "memo '" << memo.toStdString() << "', name '"
                                                    << name.toStdString() << "', reference '"
                                                    << reference.toStdString() << "', switched "
                                                    << options.SwitchPayeeMemo << ", empty name "
                                                    << options.AllowEmptyName << ", memo from name "
                                                    << options.MemoFromName);
                    // RawOnly, with only a raw memo set, is the reference each other form is held
                    // to.
                    const auto plain = derive(name, memo, reference, Stored::RawOnly, options);
                    for (const Stored stored :
                         {Stored::AsRead, Stored::AsReadUntouched, Stored::AsReadThenEdited,
                          Stored::AsReadThenCleared}) {
                        SCOPED_TRACE(int(stored));
                        const auto t = derive(name, memo, reference, stored, options);
                        EXPECT_EQ(t->Payee(), plain->Payee());
                        EXPECT_EQ(t->MappedPayee(), plain->MappedPayee());
                        EXPECT_EQ(t->Memo(), plain->Memo());
                        EXPECT_EQ(t->RawMemo(), plain->RawMemo());
                        EXPECT_EQ(t->HasMemo(), plain->HasMemo());
                        // Deriving marks the transaction touched, including the one set not
                        // touched before.
                        EXPECT_TRUE(t->IsTouched());
                    }
                }
}

TEST_F(TransactionList, RulesGiveMappedPayeeAndCategory) {
    // "AMAZON*" ends in a wildcard, so it matches "AMAZON MKTP US*123": the payee stays the raw
    // name, while the mapped payee and the mapped category, "Shopping" rather than the raw "Misc",
    // come from the rules.
    rules.Payee = {"AMAZON*=Amazon"};
    rules.PayeeCategory = {"AMAZON*=Shopping"};
    TParsedTransaction t;
    t.SetRawName("AMAZON MKTP US*123");
    t.SetRawCategory("Misc");
    DeriveListValues(t, {}, rules, dates);
    EXPECT_EQ(t.Payee(), "AMAZON MKTP US*123");
    EXPECT_EQ(t.MappedPayee(), "Amazon");
    EXPECT_EQ(t.MappedCategory(), "Shopping");
}

TEST_F(TransactionList, RebuildNumbersAndTicksEveryRow) {
    Add(5);
    Add(-20);
    Add(-3);
    list.Rebuild({}, rules, dates);
    ASSERT_EQ(list.Rows().size(), 3u);
    // Ticks are set by row index: row 1 is the -20 transaction.
    list.SetChecked({1}, false);
    EXPECT_EQ(list.CheckedTransactions().size(), 2);
    list.Sort(TSortKey::Amount, +1);
    EXPECT_EQ(Amounts(), (std::vector<double>{-20, -3, 5}));
    EXPECT_FALSE(list.Rows().front().Checked); // the tick moved with its row
    // Row() numbers transactions from 1 in the order they were added, so -20 keeps 2 after
    // sorting.
    EXPECT_EQ(list.Rows().front().Transaction->Row(), 2);
    list.Sort(TSortKey::Amount, -1);
    EXPECT_EQ(Amounts(), (std::vector<double>{5, -3, -20}));
    // Sorting by row number restores the order of adding, and the next Rebuild ticks every row
    // again.
    list.Sort(TSortKey::RowNumber, +1);
    EXPECT_EQ(Amounts(), (std::vector<double>{5, -20, -3}));
    list.Rebuild({}, rules, dates);
    EXPECT_EQ(list.CheckedTransactions().size(), 3);
}

TEST_F(TransactionList, SortingByDepositsWithdrawalsDatesAndText) {
    TParsedTransaction* a = Add(-12.5, "beta");
    TParsedTransaction* b = Add(30, "Alpha");
    TParsedTransaction* c = Add(-1, "gamma");
    a->SetDate(45000);
    b->SetDate(44000);
    c->SetDate(46000);
    list.Rebuild({}, rules, dates);
    // Date 44000 is the earliest. Withdrawal descending then puts the largest withdrawal, -12.5,
    // first, and Deposit descending the 30 deposit; the Text key sorts by whatever the given
    // function returns, here the payee.
    list.Sort(TSortKey::Date, +1);
    EXPECT_EQ(list.Rows().front().Transaction, b);
    list.Sort(TSortKey::Withdrawal, -1);
    EXPECT_EQ(list.Rows().front().Transaction, a);
    list.Sort(TSortKey::Deposit, -1);
    EXPECT_EQ(list.Rows().front().Transaction, b);
    list.Sort(TSortKey::Text, +1, [](const TParsedTransaction& t) { return t.Payee(); });
    EXPECT_EQ(list.Rows().front().Transaction, b); // "Alpha" before "beta", case ignored
    EXPECT_EQ(list.Rows().back().Transaction, c);
}

TEST_F(TransactionList, SignReversal) {
    TParsedTransaction* t = Add(-10);
    auto* part = new TParsedTransaction();
    part->SetSplitAmount(-4);
    t->AddSplitTransaction(part);
    list.Rebuild({}, rules, dates);
    // ReverseSigns takes row indices and flips the total and each split part; index 7 names no
    // row, so the second call only flips row 0 back.
    list.ReverseSigns({0});
    EXPECT_EQ(t->Amount(), 10);
    EXPECT_EQ(part->SplitAmount(), 4);
    list.ReverseSigns({0, 7});
    EXPECT_EQ(t->Amount(), -10);
    EXPECT_EQ(part->SplitAmount(), -4);
    // A double-click reverses the parts too: the writer writes the parts, so
    // reversing the total alone would change nothing in the file.
    list.ReverseAmount(0);
    EXPECT_EQ(t->Amount(), 10);
    EXPECT_EQ(part->SplitAmount(), 4);
}

TEST_F(TransactionList, ClearDeletesTheTransactions) {
    TParsedTransaction* t = Add(1);
    TParsedAccount* account = t->Account();
    list.Rebuild({}, rules, dates);
    // Clear deletes the transaction, so the account taken beforehand holds none afterwards and t
    // must not be used again.
    list.Clear();
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_TRUE(list.Transactions().isEmpty());
    EXPECT_FALSE(account->HasTransactions());
}

// Balances and split amounts sort by value: as text, "1,234.50" would come
// before "200.00".
TEST_F(TransactionList, BalanceAndSplitColumnsSortByValue) {
    TParsedTransaction* big = Add(1);
    TParsedTransaction* small = Add(2);
    big->SetBalance(1234.5);
    small->SetBalance(200);
    auto* part = new TParsedTransaction();
    part->SetSplitAmount(1234.5);
    big->AddSplitTransaction(part);
    part = new TParsedTransaction();
    part->SetSplitAmount(200);
    small->AddSplitTransaction(part);
    list.Rebuild({}, rules, dates);
    // Both the balance and the first split part sort by number: 200 before 1234.5 when ascending.
    for (TSortKey key : {TSortKey::Balance, TSortKey::Split1}) {
        SCOPED_TRACE(int(key));
        list.Sort(key, +1);
        EXPECT_EQ(list.Rows().front().Transaction, small);
        list.Sort(key, -1);
        EXPECT_EQ(list.Rows().front().Transaction, big);
    }
    list.Sort(TSortKey::Split2, +1); // no second part: both 0, order kept
    EXPECT_EQ(list.Rows().front().Transaction, big);
}

TEST_F(TransactionList, TakeAndRestoreKeepRowsAndTicks) {
    TParsedTransaction* a = Add(1);
    Add(2);
    list.Rebuild({}, rules, dates);
    list.SetRowChecked(1, false);
    // Take moves transactions, rows and ticks out into TContents, leaving the list empty;
    // DeleteFrom(0) empties it again after the 3 is added, and Restore brings back both rows in
    // their order with row 1 still unticked.
    TTransactionList::TContents taken = list.Take();
    EXPECT_TRUE(list.Transactions().isEmpty());
    Add(3);
    list.DeleteFrom(0);
    EXPECT_TRUE(list.Transactions().isEmpty());
    Add(4);
    list.Restore(std::move(taken)); // deletes the 4
    ASSERT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(list.Rows().front().Transaction, a);
    EXPECT_FALSE(list.Rows().back().Checked);
}
