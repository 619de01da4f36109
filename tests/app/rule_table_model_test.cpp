/*
 * Tests the rule grid model over a session's rule lists. Typing into the grid's trailing empty row
 * adds a "key=value" line to the chosen list, and editing a cell rewrites that line; a refused
 * edit is reported through OnRefused. The fixture gives each test a temporary folder for statement
 * files, a sink that keeps message texts, and a session that reports to that sink. Later tests
 * load statements through the session and check three things: the grid follows the load's model
 * reset, edits are locked while a load runs, and remapping after a rule edit gives the same rows
 * as deriving them again.
 */
#include "app/rule_table_model.h"

#include "app/session.h"
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

// Keeps the text of every app message instead of showing it, so the session can report without a
// window.
class NoMessages : public IMessageSink {
public:
    void ShowAppMessage(const TAppMessage& m) override { Texts.append(m.Text); }
    QStringList Texts;
};

class RuleGrid : public testing::Test {
protected:
    // Runs after every test: the session's list view is cleared first, then all accounts are
    // destroyed, so the next test starts with no rows and no registered accounts.
    void TearDown() override {
        session.ClearListView();
        DestroyAllAccounts();
    }
    QModelIndex Cell(TRuleTableModel& m, int row, int column) { return m.index(row, column); }
    QString Text(TRuleTableModel& m, int row, int column) {
        return m.data(m.index(row, column)).toString();
    }
    // Types a rule into the grid's empty last row.
    bool Type(TRuleTableModel& m, const QString& key, const QString& value) {
        // Both cells go to the row index taken before the first edit. The && skips the value when
        // the key is refused, so a refused key leaves nothing half typed.
        const int row = m.rowCount() - 1;
        return m.setData(m.index(row, 0), key) && m.setData(m.index(row, 1), value);
    }
    // Each call overwrites bank.csv in the temporary folder. EXPECT is used instead of ASSERT
    // because gtest's fatal assertions only work in functions returning void.
    QString LoadStatement(const QByteArray& bytes) {
        QFile f(dir.filePath("bank.csv"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        return f.fileName();
    }

    QTemporaryDir dir;
    NoMessages messages;
    // Declared after messages because members are built in declaration order, so the sink exists
    // before the session that reports to it.
    TSession session{messages};
};

} // namespace

TEST_F(RuleGrid, RulesAreTypedIntoTheLastRowAndKeptInTheSessionsList) {
    TRuleTableModel grid(session, TRuleList::Payee);
    EXPECT_EQ(grid.rowCount(), 1); // the empty row for a new rule
    EXPECT_EQ(grid.columnCount(), 2);
    ASSERT_TRUE(Type(grid, "AMAZON*", "Amazon"));
    ASSERT_TRUE(Type(grid, "*MKTP*", "Market"));
    // Each typed rule is one "key=value" line, kept in the order typed.
    EXPECT_EQ(session.Rules.Payee, QStringList({"AMAZON*=Amazon", "*MKTP*=Market"}));
    // Two rules plus the empty row for the next one.
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(Text(grid, 1, 0), "*MKTP*");
    EXPECT_EQ(Text(grid, 1, 1), "Market");
    EXPECT_EQ(Text(grid, 2, 0), "");
    // TakeEdited returns whether an edit happened since the last call, and clears that state.
    EXPECT_TRUE(grid.TakeEdited());
    EXPECT_FALSE(grid.TakeEdited()); // told once

    // A value may hold "=", a key may not: its line would split there.
    EXPECT_TRUE(grid.setData(Cell(grid, 0, 1), "A=B"));
    // The line only splits at its first "=", so "AMAZON*=A=B" still reads as key AMAZON* with
    // value A=B.
    EXPECT_EQ(session.Rules.Payee.at(0), "AMAZON*=A=B");
    QList<TRuleRefusal> refusals;
    grid.OnRefused = [&](TRuleRefusal why, const QString&) { refusals.append(why); };
    // A refused key returns false, reports EqualsInKey once, and leaves the stored line as it was.
    EXPECT_FALSE(grid.setData(Cell(grid, 0, 0), "X=Y"));
    EXPECT_EQ(refusals, QList<TRuleRefusal>({TRuleRefusal::EqualsInKey}));
    EXPECT_EQ(session.Rules.Payee.at(0), "AMAZON*=A=B");

    // Delete and insert.
    ASSERT_TRUE(grid.removeRows(0, 1));
    EXPECT_EQ(session.Rules.Payee, QStringList({"*MKTP*=Market"}));
    // With one rule left, row 1 is the new-rule row.
    EXPECT_FALSE(grid.removeRows(1, 1)); // the new-rule row is no rule
    ASSERT_TRUE(grid.insertRows(0, 1));
    // An inserted row is stored at the insert position as an empty rule, the bare "=" line.
    EXPECT_EQ(session.Rules.Payee, QStringList({"=", "*MKTP*=Market"}));
}

TEST_F(RuleGrid, AKeyStandsOnlyOnceComparedWithoutCase) {
    TRuleTableModel grid(session, TRuleList::Category);
    ASSERT_TRUE(Type(grid, "Food", "Groceries"));
    ASSERT_TRUE(Type(grid, "Rent", "Housing"));
    QStringList refused;
    grid.OnRefused = [&](TRuleRefusal why, const QString& key) {
        EXPECT_EQ(why, TRuleRefusal::DuplicateKey);
        refused.append(key);
    };
    struct Case {
        int row;
        const char* key;
        bool accepted;
    };
    // Traced from rows Food, Rent and the empty row. "FOOD" and " food " on the empty row are
    // refused, and so is renaming Rent to "food". Row 0 may recase its own key. "Travel" fills the
    // empty row. Clearing Rent's key gives "=Housing".
    const Case cases[] = {
        {2, "FOOD", false},                  // a new rule with a taken key
        {2, " food ", false},                // trimmed as the rules compare it
        {1, "food", false},                  // an existing rule renamed onto another's key
        {0, "FOOD", true},                   // the rule's own key in another case
        {2, "Travel", true},  {1, "", true}, // an empty key is no key yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(grid.setData(Cell(grid, c.row, 0), QString::fromUtf8(c.key)), c.accepted);
    }
    EXPECT_EQ(refused, QStringList({"FOOD", " food ", "food"}));
    EXPECT_EQ(session.Rules.Category, QStringList({"FOOD=Groceries", "=Housing", "Travel="}));
    // RowOfKey ignores case as well. An empty key finds no row, even though row 1 now has an empty
    // key.
    EXPECT_EQ(grid.RowOfKey("travel"), 2);
    EXPECT_EQ(grid.RowOfKey(""), -1);
}

TEST_F(RuleGrid, ALoadAddsItsPayeesAndTheGridShowsThem) {
    TRuleTableModel payees(session, TRuleList::Payee);
    int resets = 0;
    // Counts model resets so the test can see the grid reload itself when a session load adds
    // payees.
    QObject::connect(&payees, &QAbstractItemModel::modelReset, [&] { ++resets; });
    ASSERT_EQ(session.LoadSourceFile(LoadStatement("Date,Payee,Amount\n"
                                                   "03/01/2024,SHOP B,-10.00\n"
                                                   "03/02/2024,SALARY,100.00\n")),
              2);
    EXPECT_GE(resets, 1);
    EXPECT_EQ(payees.rowCount(), 3);
    // Two payee rows plus the new-rule row; SALARY comes before SHOP B.
    EXPECT_EQ(Text(payees, 0, 0), "SALARY"); // sorted, without values yet
    EXPECT_EQ(Text(payees, 1, 0), "SHOP B");
    EXPECT_EQ(Text(payees, 1, 1), "");
}

TEST_F(RuleGrid, NothingIsEditableWhileALoadRuns) {
    TRuleTableModel grid(session, TRuleList::Payee);
    Qt::ItemFlags during;
    bool refusedDuring = false;
    // The progress callback runs in the middle of the load, which is where the grid can be probed
    // while loading. Returning true lets the load go on.
    session.LoadFile(LoadStatement("Date,Description,Amount\n03/01/2024,SHOP,-1.00\n"),
                     [&](const TLoadProgress&) {
                         during = grid.flags(grid.index(0, 0));
                         refusedDuring = !grid.setData(grid.index(grid.rowCount() - 1, 0), "X");
                         return true;
                     });
    // During the load, cells lose ItemIsEditable and setData on the new-rule row fails; once the
    // load ends, cells are editable again.
    EXPECT_FALSE(during & Qt::ItemIsEditable);
    EXPECT_TRUE(refusedDuring);
    EXPECT_TRUE(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable);
}

// The rows take an edited rule when the session derives them again.
TEST_F(RuleGrid, EditedRulesReachTheRowsWhenTheyAreDerivedAgain) {
    TRuleTableModel payees(session, TRuleList::Payee);
    // A second grid over the same session, on its payee-to-category list.
    TRuleTableModel byPayee(session, TRuleList::PayeeCategory);
    ASSERT_EQ(session.LoadSourceFile(LoadStatement("Date,Payee,Amount\n"
                                                   "03/01/2024,AMAZON MKTP US*123,-10.00\n")),
              1);
    const int row = payees.RowOfKey("AMAZON MKTP US*123");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(payees.setData(payees.index(row, 0), "*MKTP"));
    ASSERT_TRUE(payees.setData(payees.index(row, 1), "Amazon"));
    ASSERT_TRUE(
        byPayee.setData(byPayee.index(byPayee.RowOfKey("AMAZON MKTP US*123"), 1), "Shopping"));
    const TParsedTransaction* t = session.List().Rows().front().Transaction;
    EXPECT_EQ(t->MappedPayee(), "AMAZON MKTP US*123"); // not yet
    session.RepopulateItems();
    // The part that *MKTP matches, "AMAZON MKTP", becomes Amazon, and the rest, " US*123", is
    // kept.
    EXPECT_EQ(t->MappedPayee(), "Amazon US*123");
    // The category rule is keyed by the payee as read, and it still applies although the payee was
    // mapped.
    EXPECT_EQ(t->MappedCategory(), "Shopping");
}

// A rule edit maps payees and categories again without deriving the rows anew;
// the rows end as a full derivation leaves them.
TEST_F(RuleGrid, RemappingAfterAnEditEqualsDerivingEveryRowAgain) {
    // 200 rows. Descriptions cycle over 7 purchase numbers and 5 store numbers. Only rows with i %
    // 3 == 0 have a Payee, SHOP 0 to SHOP 3, and the rest have it empty.
    QByteArray statement = "Date,Description,Amount,Payee\n";
    for (int i = 0; i < 200; ++i)
        statement += "03/01/2024,POS PURCHASE " + QByteArray::number(i % 7) + " STORE " +
                     QByteArray::number(i % 5) + " SEATTLE WA,-1.00," +
                     (i % 3 ? QByteArray() : "SHOP " + QByteArray::number(i % 4)) + "\n";
    ASSERT_EQ(session.LoadSourceFile(LoadStatement(statement)), 200);
    session.Rules.Payee = QStringList({"*STORE 1*=Store one", "SHOP*=Shop", "SEATTLE=Sea"});
    session.Rules.PayeeCategory = QStringList({"*STORE*=Stores", "SHOP 2=Two"});
    session.Rules.Category = QStringList({"Stores=Retail"});
    // RulesEdited remaps the loaded rows in place. Its result is captured before RepopulateItems
    // derives every row again for comparison.
    session.RulesEdited();
    QStringList remapped;
    for (const TListRow& row : session.List().Rows())
        remapped.append(row.Transaction->MappedPayee() + "|" + row.Transaction->MappedCategory());
    session.RepopulateItems();
    QStringList derived;
    for (const TListRow& row : session.List().Rows())
        derived.append(row.Transaction->MappedPayee() + "|" + row.Transaction->MappedCategory());
    EXPECT_EQ(remapped, derived);
    // The rules did act (a category rule reads the category as read, which is empty).
    EXPECT_TRUE(derived.contains("Store one|Stores"));
    // From a row whose Payee is SHOP 2, such as i = 6: SHOP* maps the payee to Shop, and the rule
    // SHOP 2=Two sets the category.
    EXPECT_TRUE(derived.contains("Shop|Two"));
    // Rules emptied again: payees and categories as read.
    session.Rules = {};
    session.RulesEdited();
    remapped.clear();
    for (const TListRow& row : session.List().Rows())
        remapped.append(row.Transaction->MappedPayee() + "|" + row.Transaction->MappedCategory());
    session.RepopulateItems();
    derived.clear();
    for (const TListRow& row : session.List().Rows())
        derived.append(row.Transaction->MappedPayee() + "|" + row.Transaction->MappedCategory());
    EXPECT_EQ(remapped, derived);
}
