/*
 * Tests TAccountMapping, which gathers the accounts that parsed transactions are filed under and
 * gives each a target entry and ID. Rows are built by a fixture that files each transaction under
 * an account by its label. Update then merges accounts whose labels differ only in letter case.
 * Add, ChangeAccountID, ChangeAccountType and Memorize keep the remembered name=value lines and ID
 * list in step. The accounts live in a registry that FindAccountByLabel searches, so each fixture
 * test ends by destroying all of them, and the NameValue/SetNameValue line helpers get a test of
 * their own.
 */
#include "app/account_mapping.h"

#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class AccountMapping : public testing::Test {
protected:
    // Clearing the registry after each test keeps a label made in one test from being found again
    // by the next.
    void TearDown() override { DestroyAllAccounts(); }

    // A transaction filed under the account with that label (made when new, and
    // named so that it carries the label, as row conversion does).
    TParsedTransaction* Row(const QString& label) {
        auto* t = new TParsedTransaction(label, QStringLiteral("file.csv"));
        // The account is renamed only when its label differs from the one asked for, so an account
        // that already carries the label is left as it is.
        if (t->Account()->AccountLabel() != label)
            t->Account()->SetAccountName(label);
        // The fixture keeps every row so that a test can hand all of them to Update at once.
        transactions.append(t);
        return t;
    }
    QList<TParsedTransaction*> transactions;
};

} // namespace

TEST_F(AccountMapping, AccountsWithoutNumbersGetNumberedTargets) {
    TAccountMapping mapping;
    Row("Default");
    Row("Savings");
    Row("Default");
    // There are three rows but only two labels, so the second "Default" row joins the first
    // account and MappedAccounts holds two accounts, in the order first seen.
    mapping.Update(transactions);
    ASSERT_EQ(mapping.MappedAccounts().size(), 2);
    TParsedAccount* first = mapping.MappedAccounts().at(0);
    TParsedAccount* second = mapping.MappedAccounts().at(1);
    EXPECT_EQ(first->AccountLabel(), "Default");
    // Accounts with no number of their own get proposed IDs by position: OrderID 0 gives 10000001
    // and OrderID 1 gives 10000002.
    EXPECT_EQ(first->TargetAccountID(), "10000001");
    EXPECT_EQ(second->TargetAccountID(), "10000002");
    EXPECT_EQ(first->FinalAccountID(), "10000001");
    EXPECT_EQ(first->OrderID(), 0);
    EXPECT_EQ(second->OrderID(), 1);
    // the own number stays empty, so the next file's rows still find the account
    EXPECT_TRUE(first->AccountID().isEmpty());
    EXPECT_EQ(FindAccountByLabel("Default"), first);
    // a second update adds nothing
    mapping.Update(transactions);
    EXPECT_EQ(mapping.MappedAccounts().size(), 2);
}

// Labels differing only in letter case are one account: every row of the later
// one, in runs or alone, moves to the first.
TEST_F(AccountMapping, RowsOfASameLabelAccountMoveInRuns) {
    TAccountMapping mapping;
    Row("Main");
    Row("MAIN");
    Row("MAIN");
    Row("Other");
    Row("MAIN");
    Row("Main");
    // Before Update the two spellings are separate accounts, so the merge is Update's work and not
    // the constructor's.
    ASSERT_NE(transactions.at(0)->Account(), transactions.at(1)->Account());
    mapping.Update(transactions);
    ASSERT_EQ(mapping.MappedAccounts().size(), 2);
    TParsedAccount* main = transactions.at(0)->Account();
    // Rows 1 and 2 are a run of MAIN and row 4 is a lone MAIN after Other. Both must move, and row
    // 5 (Main again) must still be on the first account.
    for (int i : {1, 2, 4, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(transactions.at(i)->Account(), main);
    }
    EXPECT_NE(transactions.at(3)->Account(), main);
}

TEST_F(AccountMapping, TypeEntryStartsFromTheAccountType) {
    struct Case {
        const char* rawType;
        const char* name;
        const char* entry;
    };
    const Case cases[] = {
        {"", "", "CHECKING"},
        {"Savings account", "", "SAVINGS"},
        {"Visa Gold", "", "CREDITCARD"},
        {"", "Visa Gold", "CREDITCARD"}, // type read from the account's name
        {"INVESTMENT", "", "INVESTMENT"},
        {"Line of CREDITLINE", "", "CREDITLINE"},
        {"CASH", "", "CHECKING"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rawType + std::string("/") + c.name);
        auto* a = new TParsedAccount("f.csv");
        // Each case gets a number of its own, so TargetAccountID is expected to echo it instead of
        // a proposed 1000000x ID.
        a->SetAccountID(QString::number(++i));
        a->SetAccountRawType(QString::fromUtf8(c.rawType));
        a->SetAccountName(QString::fromUtf8(c.name));
        // The type is read from the raw type text first, and from the name only when that gives 0,
        // as the {"", "Visa Gold"} case shows. Empty text and "CASH" both expect the CHECKING
        // entry.
        quint8 type = TParsedAccount::GetAccountType(a->AccountRawType());
        if (type == 0)
            type = TParsedAccount::GetAccountType(a->AccountName());
        a->SetAccountType(type);
        TAccountMapping mapping;
        mapping.Add(a);
        EXPECT_EQ(a->TargetAccountRawType(), QString::fromUtf8(c.entry));
        EXPECT_EQ(a->TargetAccountID(), QString::number(i));
    }
}

TEST_F(AccountMapping, RememberedEntriesAndUserChanges) {
    TAccountMapping mapping;
    // "T" plus an account's position sets its entry, and "A" plus the entry name and position sets
    // its ID. T1=BOGUS names no known entry and so leaves the card's own entry.
    mapping.MemorizedAccountMapping = {"T0=SAVINGS", "ACHEQUING0=555", "T1=BOGUS"};
    auto* checking = new TParsedAccount("f.csv");
    checking->SetAccountType(ChequingAccount);
    checking->SetAccountID("111");
    auto* card = new TParsedAccount("f.csv");
    card->SetAccountType(CreditCardAccount);
    mapping.Add(checking);
    mapping.Add(card);
    EXPECT_EQ(checking->TargetAccountRawType(), "SAVINGS");
    EXPECT_EQ(checking->TargetAccountID(), "555");
    EXPECT_EQ(card->TargetAccountRawType(), "CREDITCARD"); // "BOGUS" is no entry
    EXPECT_EQ(card->TargetAccountID(), "10000002");

    // Index 1 is the card. The typed ID is trimmed of its spaces, and index 5 lies past both
    // accounts, so it changes nothing.
    mapping.ChangeAccountID(1, "  777 ");
    mapping.ChangeAccountType(1, "CREDITLINE");
    mapping.ChangeAccountID(5, "out of range");
    EXPECT_EQ(card->TargetAccountID(), "777");
    EXPECT_EQ(card->FinalAccountType(), CreditLineAccount);
    // The ID is remembered under the card's entry before the type change, CREDITCARD. Lookups by
    // NameValue ignore letter case, so "t1" finds the T line.
    EXPECT_EQ(NameValue(mapping.MemorizedAccountMapping, "ACREDITCARD1"), "777");
    EXPECT_EQ(NameValue(mapping.MemorizedAccountMapping, "t1"), "CREDITLINE");
    // Clearing account 0's ID leaves nothing remembered under ACHEQUING0.
    mapping.ChangeAccountID(0, "");
    EXPECT_EQ(NameValue(mapping.MemorizedAccountMapping, "ACHEQUING0"), "");

    // after a conversion the entered IDs are remembered, newest first, ten at most
    mapping.MemorizedAccounts = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // Only 777 was entered (account 0's ID is now empty). Memorize puts it first and drops the
    // oldest, "10", to keep ten: 777, 1, …, 9.
    mapping.Memorize();
    EXPECT_EQ(mapping.MemorizedAccounts.size(), 10);
    EXPECT_EQ(mapping.MemorizedAccounts.first(), "777");
    EXPECT_EQ(mapping.MemorizedAccounts.last(), "9");
    // Since 777 is already first, the order stays 777, 1, and no duplicate is added.
    mapping.Memorize(); // already there: no change
    EXPECT_EQ(mapping.MemorizedAccounts.first(), "777");
    EXPECT_EQ(mapping.MemorizedAccounts.at(1), "1");
}

TEST_F(AccountMapping, ProposedIDsAreNotRemembered) {
    TAccountMapping mapping;
    Row("Default");
    mapping.Update(transactions);
    // 10000001 was proposed, not typed, so it is not kept.
    mapping.Memorize();
    EXPECT_TRUE(mapping.MemorizedAccounts.isEmpty());
}

TEST_F(AccountMapping, SameLabelInAnotherLetterCaseJoinsTheFirstAccount) {
    TAccountMapping mapping;
    TParsedTransaction* a = Row("Visa:1234");
    TParsedTransaction* b = Row("VISA:1234");
    // The two letter cases start as two accounts, and Update joins them into one.
    ASSERT_NE(a->Account(), b->Account());
    mapping.Update(transactions);
    EXPECT_EQ(mapping.MappedAccounts().size(), 1);
    EXPECT_EQ(b->Account(), a->Account());
}

TEST(NameValueLines, FirstNameWinsAndEmptyRemoves) {
    QStringList lines = {"A=1", "b=2", "a=3", "plain"};
    // Names match regardless of case and the first matching line wins, so "a" finds A=1, not a=3.
    EXPECT_EQ(NameValue(lines, "a"), "1");
    EXPECT_EQ(NameValue(lines, "B"), "2");
    // A line without '=' has no value to give.
    EXPECT_EQ(NameValue(lines, "plain"), "");
    // Only the first '=' splits the name from the value, so a value may itself hold '=', and the
    // replaced line keeps its place.
    SetNameValue(lines, "b", "x=y");
    EXPECT_EQ(lines.at(1), "b=x=y");
    // A name not yet present is appended at the end.
    SetNameValue(lines, "new", "v");
    EXPECT_EQ(lines.last(), "new=v");
    // An empty value removes only the first matching line, so a=3 stays.
    SetNameValue(lines, "A", "");
    EXPECT_EQ(lines, QStringList({"b=x=y", "a=3", "plain", "new=v"}));
}
