/*
 * Tests parsed accounts, the account registry and the account/transaction links. Each
 * TParsedAccount joins a registry on creation and leaves it on deletion. FindAccountByLabel
 * searches the registry in creation order, and DestroyAllAccounts empties it, which the fixture
 * does before and after each test. A transaction sits in at most one account's list: moving,
 * adding and removing keep that list and the transaction's link in step, and an account's date
 * range follows the transactions it holds. A static deletion watch and per-account view notifiers
 * record the order of teardown.
 */
#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class Account : public testing::Test {
protected:
    // Emptying the registry first keeps accounts from earlier tests out of lookups, counts and
    // ListID numbering.
    void SetUp() override { DestroyAllAccounts(); }
    void TearDown() override {
        // The watch is static. Clearing it before destroying means the teardown logs nothing into
        // a test's log that has already gone.
        TParsedTransaction::SetDeletionWatch(nullptr);
        DestroyAllAccounts();
    }
};

// Logs the deletion of transactions by their Id ("t" + Id), so tests can see
// who deletes what and when.
QStringList* deletionLog = nullptr;

// Installs a watch that appends "t" plus the Id of each deleted transaction, then makes a
// transaction in account with that id. The watch is a lambda with no captures, so it reaches the
// log through the file-level pointer. Each call installs the same watch again.
TParsedTransaction* MakeLoggedTransaction(TParsedAccount* account, QStringList& log, qint32 id) {
    deletionLog = &log;
    TParsedTransaction::SetDeletionWatch([](const TParsedTransaction& deleted) {
        if (deletionLog)
            *deletionLog << "t" + QString::number(deleted.Id());
    });
    auto* t = new TParsedTransaction(account);
    t->SetId(id);
    return t;
}

// Called before the log goes out of scope, so later deletions cannot write to it.
void StopLoggingDeletions() {
    TParsedTransaction::SetDeletionWatch(nullptr);
    deletionLog = nullptr;
}

} // namespace

TEST(AccountText, LabelTypeAndTypeText) {
    struct LabelCase {
        QString name, id, rawType, label;
    };
    // Name and id join with ':', and either one alone stands by itself. The raw type is used only
    // when both are empty, and "Default" only when all three are empty.
    const LabelCase labels[] = {
        {"", "", "", "Default"},        {"Visa", "1234", "", "Visa:1234"},
        {"", "", "SAVINGS", "SAVINGS"}, {"Visa", "", "CC", "Visa"},
        {"", "77", "CC", "77"},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE((c.name + "|" + c.id + "|" + c.rawType).toStdString());
        EXPECT_EQ(TParsedAccount::GetAccountLabel(c.name, c.id, c.rawType), c.label);
    }

    struct TypeCase {
        QString text;
        quint8 code;
    };
    // Matching ignores letter case and checks some words before others. CASH REWARDS CREDIT CARD
    // is a cash account, and a text with VISA is chequing. "asset" and empty text match nothing.
    const TypeCase types[] = {
        {"savings account", SavingAccount},
        {"Bank Visa", ChequingAccount},
        {"BANK OF X VISA", ChequingAccount},
        {"CASH REWARDS CREDIT CARD", CashAccount},
        {"Mastercard", CreditCardAccount},
        {"american express", CreditCardAccount},
        {"creditline", CreditLineAccount},
        {"INVST", InvestmentAccount},
        {"checking", ChequingAccount},
        {"asset", UnknownAccount},
        {"", UnknownAccount},
    };
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TParsedAccount::GetAccountType(c.text), c.code);
    }

    const char* texts[] = {"UNKNOWN", "CHEQUING",  "CREDITCARD", "CASH",  "INVESTMENT",
                           "ASSET",   "LIABILITY", "CREDITLINE", "SAVING"};
    // Codes 0 to 8 map to these names in this order. Any code above 8, up to 255, reads as
    // UNKNOWN.
    for (quint8 code = 0; code < 9; ++code)
        EXPECT_EQ(TParsedAccount::GetAccountRawType(code), texts[code]);
    EXPECT_EQ(TParsedAccount::GetAccountRawType(9), "UNKNOWN");
    EXPECT_EQ(TParsedAccount::GetAccountRawType(255), "UNKNOWN");
}

TEST_F(Account, IdentifiersAndOverrides) {
    struct Case {
        QString id, sub, name, accountId, qbj;
    };
    // GetAccountID gives "123-9" when account and sub-account ids differ and either one alone
    // otherwise. QBJAccountName gives the upper-cased name plus '#' and the account id when both
    // exist ("VISA#123"), or whichever of the two is present.
    const Case cases[] = {
        {"123", "123", "Visa", "123", "VISA#123"},
        {"123", "9", "", "123-9", "123"},
        {"", "9", "chk", "9", "CHK"},
        {"123", "", "", "123", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.id + "|" + c.sub).toStdString());
        TParsedAccount account;
        account.SetAccountID(c.id);
        account.SetSubAccountID(c.sub);
        account.SetAccountName(c.name);
        EXPECT_EQ(account.GetAccountID(), c.accountId);
        EXPECT_EQ(account.QBJAccountName(), c.qbj);
    }

    TParsedAccount account;
    account.SetAccountID("1");
    account.SetAccountName("Chk");
    account.SetAccountRawType("CHECKING");
    account.SetAccountType(ChequingAccount);
    EXPECT_EQ(account.FinalAccountID(), "1");
    EXPECT_EQ(account.FinalAccountType(), ChequingAccount);
    // The target values override the parsed ones in the Final getters. The final type then comes
    // from the target raw type ("Visa" gives a credit card), not from the type set before.
    account.SetTargetAccountID("2");
    account.SetTargetAccountName("Mine");
    account.SetTargetAccountRawType("Visa");
    EXPECT_EQ(account.FinalAccountID(), "2");
    EXPECT_EQ(account.FinalAccountName(), "Mine");
    EXPECT_EQ(account.FinalAccountRawType(), "Visa");
    EXPECT_EQ(account.FinalAccountType(), CreditCardAccount);
}

namespace {
// What row conversion does with a row's account cells.
TParsedTransaction* fileRow(const QString& name, const QString& id, const QString& file) {
    auto* t = new TParsedTransaction;
    // AssignAccount looks the label up in the registry and creates an account when none matches.
    // Name and id are set only afterwards.
    TParsedAccount* account = t->AssignAccount(TParsedAccount::GetAccountLabel(name, id, ""), file);
    account->SetAccountName(name);
    account->SetAccountID(id);
    return t;
}
} // namespace

TEST_F(Account, RowsFindTheirAccountByLabel) {
    TParsedTransaction* a = fileRow("Visa", "1234", "jan.csv");
    TParsedTransaction* b = fileRow("Visa", "1234", "feb.csv");
    TParsedTransaction* c = fileRow("visa", "1234", "feb.csv");
    TParsedTransaction* d = fileRow("", "", "feb.csv");
    EXPECT_TRUE(a->IsTouched());
    EXPECT_EQ(a->Account(), b->Account()) << "same label, different files";
    EXPECT_NE(a->Account(), c->Account()) << "letter case matters";
    // The file name stays with the transaction even though a later file shares its account.
    EXPECT_EQ(a->FileName(), "jan.csv");
    EXPECT_EQ(a->Account()->Transactions().size(), 2);
    EXPECT_EQ(FindAccountByLabel("Visa:1234"), a->Account());
    EXPECT_EQ(FindAccountByLabel("Default"), d->Account());
    // Registry order is creation order. b reused a's account, so only three accounts exist.
    EXPECT_EQ(RegisteredAccounts(), QList({a->Account(), c->Account(), d->Account()}));

    // A fresh account is labelled "Default" until it is filled in, so the next
    // unlabelled row joins it only as long as it is not.
    TParsedTransaction* e = fileRow("Chk", "", "mar.csv");
    EXPECT_NE(e->Account(), d->Account());
    EXPECT_EQ(fileRow("", "", "mar.csv")->Account(), d->Account());
}

TEST_F(Account, LookupTakesTheFirstAccountInCreationOrder) {
    // Creation order decides the lookup, not the order in which names were set.
    auto* first = new TParsedAccount;
    auto* second = new TParsedAccount;
    second->SetAccountName("X");
    first->SetAccountName("Y");
    EXPECT_EQ(FindAccountByLabel("X"), second);
    first->SetAccountName("X"); // now both say "X": the older one wins
    EXPECT_EQ(FindAccountByLabel("X"), first);
    // Deleting an account takes it out of the registry, so the lookup falls to the next match.
    delete first;
    EXPECT_EQ(FindAccountByLabel("X"), second);
    EXPECT_EQ(RegisteredAccounts(), QList<TParsedAccount*>{second});
}

TEST_F(Account, ListIdCountsRegisteredAccounts) {
    auto* one = new TParsedAccount;
    auto* two = new TParsedAccount;
    // ListID is "A", then the account's position in the registry (1 for the first after SetUp
    // clears it), a dash and digits.
    EXPECT_TRUE(QRegularExpression("^A1-\\d+$").match(one->ListID()).hasMatch())
        << one->ListID().toStdString();
    EXPECT_TRUE(QRegularExpression("^A2-\\d+$").match(two->ListID()).hasMatch())
        << two->ListID().toStdString();
    EXPECT_EQ(one->OrderID(), 0);
    EXPECT_EQ(one->ParentAccount(), nullptr);
}

TEST_F(Account, DateRange) {
    // Here 0 stands for an undated row, and every transaction is deleted by hand before the
    // account on the stack goes away.
    TParsedAccount account;
    auto* early = new TParsedTransaction(&account);
    early->SetDate(45000);
    auto* late = new TParsedTransaction(&account);
    late->SetDate(45030);
    EXPECT_EQ(account.MinDate(), 45000);
    EXPECT_EQ(account.MaxDate(), 45030);

    // Regression: an undated row (0) used to reset the earliest date, so the
    // next dated row became the "earliest".
    auto* undated = new TParsedTransaction(&account);
    auto* middle = new TParsedTransaction(&account);
    middle->SetDate(45010);
    // The undated row does not lower the minimum, and a row dated between the two does not change
    // it.
    EXPECT_EQ(account.MinDate(), 45000);

    // Deleting a transaction takes it off its account's list and the range is computed again from
    // those left.
    delete early;
    EXPECT_EQ(account.MinDate(), 45010) << "recomputed when one leaves";
    delete undated;
    delete middle;
    EXPECT_EQ(account.MinDate(), 45030);
    delete late;
    EXPECT_FALSE(account.HasTransactions());
    // Regression: the last one leaving kept its range, so a list cleared and
    // filled again spanned the dates of both fillings.
    EXPECT_EQ(account.MinDate(), 0) << "no transactions, no range";
    EXPECT_EQ(account.MaxDate(), 0);
    // Once the list has been empty, the range starts over from the next transaction alone.
    auto* later = new TParsedTransaction(&account);
    later->SetDate(46000);
    EXPECT_EQ(account.MinDate(), 46000);
    EXPECT_EQ(account.MaxDate(), 46000);
}

TEST_F(Account, MovingTransactionsKeepsListsAndLinksInStep) {
    auto* a = new TParsedAccount;
    auto* b = new TParsedAccount;
    auto* t = new TParsedTransaction(a);
    t->SetNotTouched();
    // Switching to null is not a move: it returns null and leaves both the account and the touched
    // flag as they were.
    EXPECT_EQ(t->SwitchAccount(nullptr), nullptr);
    EXPECT_FALSE(t->IsTouched());
    // A real move marks the transaction touched, takes it off a's list and puts it on b's.
    EXPECT_EQ(t->SwitchAccount(b), b);
    EXPECT_TRUE(t->IsTouched());
    EXPECT_FALSE(a->HasTransactions());
    EXPECT_EQ(b->Transactions(), QList<TParsedTransaction*>{t});

    // Regression: adding to another account directly used to leave the
    // transaction in both lists, to be deleted twice.
    a->AddTransaction(t);
    a->AddTransaction(t);
    EXPECT_EQ(t->Account(), a);
    EXPECT_FALSE(b->HasTransactions());
    EXPECT_EQ(a->Transactions().size(), 1);

    // RemoveTransaction detaches without deleting, which is why the test deletes t itself after
    // the account.
    a->RemoveTransaction(t);
    EXPECT_EQ(t->Account(), nullptr) << "the caller owns it now";
    delete a; // must not touch t
    delete t;
}

TEST_F(Account, DestructionOrderAndNotifiers) {
    QStringList log;
    auto* first = new TParsedAccount;
    auto* second = new TParsedAccount;
    // first holds t1 and t2, and second holds t3.
    MakeLoggedTransaction(first, log, 1);
    MakeLoggedTransaction(first, log, 2);
    MakeLoggedTransaction(second, log, 3);
    for (TParsedAccount* account : {first, second}) {
        const QString name = account == first ? "first" : "second";
        account->AddViewNotify([&log, name](TParsedAccount* sender) {
            EXPECT_FALSE(RegisteredAccounts().contains(sender)) << "left the registry first";
            log << name + "-view1";
        });
        const int id = account->AddViewNotify([&log](TParsedAccount*) { log << "gone"; });
        account->AddViewNotify([&log, name](TParsedAccount*) { log << name + "-view2"; });
        // Removing by the id that AddViewNotify returned drops only that notifier, so "gone" is
        // never logged.
        account->RemoveViewNotify(id);
    }
    // The expected log shows accounts destroyed newest first. Within each account, transactions
    // are deleted newest first. The account then leaves the registry, and its notifiers run in the
    // order they were added.
    DestroyAllAccounts();
    StopLoggingDeletions();
    EXPECT_EQ(log, QStringList({"t3", "second-view1", "second-view2", "t2", "t1", "first-view1",
                                "first-view2"}));
    EXPECT_TRUE(RegisteredAccounts().isEmpty());
}

// Left alive on purpose: the registry deletes it, its transactions and split
// parts at exit (the sanitizer build reports a leak or a double delete).
TEST(AccountRegistry, AccountsLeftAtExitAreDeletedByTheRegistry) {
    // This account is tied to a file name and, with its transaction, split part and notifier, is
    // left for the registry to delete at exit.
    auto* account = new TParsedAccount("left.csv");
    auto* parent = new TParsedTransaction(account);
    parent->AddSplitTransaction(new TParsedTransaction);
    account->AddViewNotify([](TParsedAccount*) {});
    EXPECT_TRUE(RegisteredAccounts().contains(account));
}
