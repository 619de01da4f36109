// The rule editors of the "Payee and Category Mapping" tab and the account
// panel, driven as a person drives them: typing into the grids and boxes,
// leaving them, converting, closing and starting again.

#include "app/app_storage.h"
#include "app/hint_table.h"
#include "app/messages.h"
#include "app/session.h"
#include "app/session_start.h"
#include "gui/main_window.h"
#include "gui/support/window_fixture.h"
#include "gui/user_dialogs.h"
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ledgrin;

namespace {

// Two accounts without numbers, told apart by their type column.
const QByteArray kTwoAccounts = "Date,Description,Amount,Account Type\n"
                                "03/01/2024,SHOP A,-10.00,CHECKING\n"
                                "03/02/2024,CARD SHOP,-5.00,VISA\n"
                                "03/03/2024,SALARY,1234.50,CHECKING\n";

const QByteArray kAmazon = "Date,Payee,Amount\n"
                           "03/01/2024,AMAZON MKTP US*123,-10.00\n";

class MappingTab : public test::WindowTest {
protected:
    // A windowed start without files on the command line: settings, window,
    // then the remembered accounts. Questions are answered "Yes".
    void SetUp() override {
        WindowTest::SetUp();
        start.RememberedAccounts = true;
        dialogs.ConfirmAnswer = true;
        Start();
    }
    void Browse(const QString& file) { WindowTest::Browse({file}); }
    void ShowTab(int index) {
        QTabBar* bar = Find<QTabWidget>("pcMain")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        ASSERT_EQ(Find<QTabWidget>("pcMain")->currentIndex(), index);
    }
    // The payee as the list shows it.
    QString Payee(int row) {
        QAbstractItemModel* list = Find<QTableView>("lvImport")->model();
        for (int column = 0; column < list->columnCount(); ++column)
            if (list->headerData(column, Qt::Horizontal).toString() == "Name (Payee/r)")
                return list->index(row, column).data().toString();
        ADD_FAILURE() << "no payee column";
        return {};
    }
    // Types a rule into the empty last row of a grid: F2, the input, Tab, the
    // output, Return.
    void TypeRule(QTableView* grid, const QString& input, const QString& output) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = CellEditor(grid);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, input);
        QTest::keyClick(editor, Qt::Key_Tab);
        editor = CellEditor(grid);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, output);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return commits through the event loop, which runs between a person's keys.
        QApplication::processEvents();
    }
    // The open cell editor of a grid (a closed one may wait for deletion).
    static QLineEdit* CellEditor(QTableView* grid) {
        for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    // Selects every rule of a grid and presses Delete.
    void DeleteAllRules(QTableView* grid) {
        grid->setFocus();
        grid->selectAll();
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    QComboBox* IdBox(int n) {
        return Find<QComboBox>(QStringLiteral("cbMappedAccountID%1").arg(n));
    }
    QComboBox* TypeBox(int n) {
        return Find<QComboBox>(QStringLiteral("cbMappedAccountKind%1").arg(n));
    }
    static QString FileText(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll());
    }
};

} // namespace

TEST_F(MappingTab, EachRuleFormThroughThePayeeEditor) {
    Browse(Write("amazon.csv", kAmazon));
    ASSERT_EQ(Payee(0), "AMAZON MKTP US*123");
    struct Case {
        const char* input;
        const char* output;
        const char* payee;
    };
    const Case cases[] = {
        {"AMAZON*", "Amazon", "Amazon"},
        {"*MKTP", "Amazon", "Amazon US*123"},
        {"MKTP", "Marketplace", "AMAZON Marketplace US*123"},
        {"*MKTP*", "Amazon", "Amazon"},
        {"amazon", "Shop", "Shop MKTP US*123"},
        {"XYZ", "Other", "AMAZON MKTP US*123"},
        {"*", "Everything", "Everything"},
    };
    auto* grid = Find<QTableView>("PayeeMapping");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ShowTab(2);
        DeleteAllRules(grid);
        EXPECT_EQ(grid->model()->rowCount(), 1);
        TypeRule(grid, c.input, c.output);
        EXPECT_EQ(session->Rules.Payee,
                  QStringList({QString::fromUtf8(c.input) + "=" + QString::fromUtf8(c.output)}));
        ShowTab(0); // leaving the editor
        EXPECT_EQ(Payee(0), QString::fromUtf8(c.payee));
    }
}

TEST_F(MappingTab, LeavingAGridForAnotherAppliesItsRules) {
    Browse(Write("amazon.csv", kAmazon));
    ShowTab(2);
    auto* payees = Find<QTableView>("PayeeMapping");
    auto* categories = Find<QTableView>("CategoryMapping");
    // The load added the payee as a rule without output: it changes nothing.
    ASSERT_EQ(payees->model()->index(0, 0).data().toString(), "AMAZON MKTP US*123");
    TypeRule(payees, "*MKTP*", "Amazon");
    EXPECT_EQ(Payee(0), "AMAZON MKTP US*123"); // still in the grid
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(Payee(0), "Amazon");

    // The upper of two matching rules wins; moving into the cell editor is
    // no leaving.
    TypeRule(payees, "AMAZON*", "Second");
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(Payee(0), "Amazon");

    // A payee rule of the payee-to-category grid gives the category; Convert
    // writes the mapped payee even when typed rules were not left yet.
    auto* byPayee = Find<QTableView>("PayeeCategoryMapping");
    TypeRule(byPayee, "AMAZON*", "Shopping");
    TypeRule(payees, "*US*", "Store");
    const QString out = dir.filePath("out.ofx");
    dialogs.SaveAnswers.push_back(out);
    QTest::keySequence(window.get(), QKeySequence::Save); // Ctrl+S: no grid is left
    EXPECT_TRUE(test::OfxdumpAccepts(out));
    const test::OfxReadBack read = test::ReadOfx(out);
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    ASSERT_EQ(test::CountTransactions(read), 1);
    EXPECT_EQ(read.Accounts.at(0).Transactions.at(0).Payee, "Amazon");
    EXPECT_EQ(session->List().Rows().front().Transaction->MappedCategory(), "Shopping");
}

TEST_F(MappingTab, AnInputStandsOnlyOnce) {
    Browse(Write("amazon.csv", kAmazon));
    ShowTab(2);
    auto* grid = Find<QTableView>("PayeeMapping");
    TypeRule(grid, "amazon mktp us*123", "Again");
    // The load's row holds that input already: the new row takes nothing.
    EXPECT_EQ(session->Rules.Payee, QStringList({"AMAZON MKTP US*123=", "=Again"}));
    EXPECT_EQ(window->HelpText(),
              "\"amazon mktp us*123\" is already in the list: each input may stand there only "
              "once.");
    // The output typed without an input is dropped when the rules are stored.
    Restart();
    EXPECT_TRUE(session->Rules.Payee.isEmpty());
    EXPECT_EQ(Find<QTableView>("PayeeMapping")->model()->rowCount(), 1);
}

TEST_F(MappingTab, RulesAndEditorHeightsReturnAtTheNextStart) {
    Stop(); // closing stores the heights of now
    AppStorage().WriteInteger("PayeeMapping.height", 120);
    AppStorage().WriteInteger("CategoryMapping.height", 90);
    Start();
    Browse(Write("amazon.csv", kAmazon));
    ShowTab(2);
    auto* splitter = Find<QSplitter>("spPayeeMapping");
    EXPECT_EQ(splitter->sizes().at(0), 120);
    EXPECT_EQ(splitter->sizes().at(2), 90);
    TypeRule(Find<QTableView>("CategoryMapping"), "Food", "Groceries");

    // The handle between the middle and the bottom grid dragged 30 pixels up.
    QSplitterHandle* handle = splitter->handle(2);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(handle, grip - QPoint(0, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, 30));
    const int dragged = splitter->sizes().at(2);
    EXPECT_EQ(dragged, 120);
    Restart();
    EXPECT_EQ(AppStorage().ReadInteger("PayeeMapping.height", 0), 120);
    EXPECT_EQ(AppStorage().ReadInteger("CategoryMapping.height", 0), dragged);
    EXPECT_EQ(session->Rules.Category, QStringList({"Food=Groceries"}));
    ShowTab(2);
    EXPECT_EQ(Find<QSplitter>("spPayeeMapping")->sizes().at(2), dragged);
}

TEST_F(MappingTab, TwoAccountsWithoutNumbersAreNumberedInTheirOrder) {
    Browse(Write("two.csv", kTwoAccounts));
    EXPECT_TRUE(Find<QLabel>("laMapAccounts")->isVisible());
    EXPECT_EQ(Find<QLabel>("laMapAccounts")->text(), "Map Accounts:");
    EXPECT_EQ(Find<QGroupBox>("gbMappedAccount0")->title(), "CHECKING");
    EXPECT_EQ(Find<QGroupBox>("gbMappedAccount1")->title(), "VISA");
    EXPECT_EQ(IdBox(0)->currentText(), "10000001");
    EXPECT_EQ(IdBox(1)->currentText(), "10000002");
    EXPECT_EQ(TypeBox(0)->currentText(), "CHECKING");
    EXPECT_EQ(TypeBox(1)->currentText(), "CREDITCARD");
    QStringList types;
    for (int i = 0; i < TypeBox(0)->count(); ++i)
        types.append(TypeBox(0)->itemText(i));
    EXPECT_EQ(types,
              QStringList({"CHECKING", "SAVINGS", "CREDITCARD", "CREDITLINE", "INVESTMENT"}));
    EXPECT_EQ(Find<QLabel>("laMappedAccountID0")->text(), "Account ID:");
    EXPECT_EQ(Find<QLabel>("laMappedAccountKind0")->text(), "Account Type:");
    EXPECT_FALSE(IdBox(0)->accessibleName().isEmpty());
    EXPECT_FALSE(TypeBox(1)->accessibleName().isEmpty());

    const test::OfxReadBack read = ConvertTo(dir.filePath("two.ofx"));
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    ASSERT_EQ(read.Accounts.size(), 2);
    EXPECT_EQ(read.Accounts.at(0).AccountId, "10000001");
    EXPECT_EQ(read.Accounts.at(0).Type, "bank");
    EXPECT_EQ(read.Accounts.at(1).AccountId, "10000002");
    EXPECT_EQ(read.Accounts.at(1).Type, "creditcard");
    // The proposed numbers are no IDs the user typed: none is remembered.
    EXPECT_EQ(IdBox(0)->count(), 0);
}

TEST_F(MappingTab, ATypedIDIsWrittenAndOfferedFirstInEveryIDBox) {
    Browse(Write("two.csv", kTwoAccounts));
    QLineEdit* edit = IdBox(0)->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "555");
    EXPECT_EQ(IdBox(0)->currentText(), "555");
    const test::OfxReadBack read = ConvertTo(dir.filePath("555.ofx"));
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    ASSERT_EQ(read.Accounts.size(), 2);
    EXPECT_EQ(read.Accounts.at(0).AccountId, "555");
    EXPECT_EQ(read.Accounts.at(1).AccountId, "10000002");
    EXPECT_EQ(IdBox(1)->itemText(0), "555"); // offered at once
    EXPECT_EQ(IdBox(1)->currentText(), "10000002");

    Restart();
    Browse(Write("two.csv", kTwoAccounts));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_GE(IdBox(n)->count(), 1);
        EXPECT_EQ(IdBox(n)->itemText(0), "555");
    }
    EXPECT_EQ(IdBox(0)->currentText(), "555"); // remembered for this position
    EXPECT_EQ(IdBox(1)->currentText(), "10000002");
    const test::OfxReadBack again = ConvertTo(dir.filePath("again.ofx"));
    ASSERT_EQ(again.Accounts.size(), 2);
    EXPECT_EQ(again.Accounts.at(0).AccountId, "555");
}

TEST_F(MappingTab, TheTypeChosenForTheFirstAccountReturnsAtTheNextStart) {
    Browse(Write("two.csv", kTwoAccounts));
    QComboBox* type = TypeBox(0);
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down); // CHECKING -> SAVINGS
    EXPECT_EQ(type->currentText(), "SAVINGS");
    const QString out = dir.filePath("savings.ofx");
    const test::OfxReadBack read = ConvertTo(out);
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    EXPECT_TRUE(FileText(out).contains("<ACCTTYPE>SAVINGS"));

    Restart();
    Browse(Write("two.csv", kTwoAccounts));
    EXPECT_EQ(TypeBox(0)->currentText(), "SAVINGS");
    EXPECT_EQ(TypeBox(1)->currentText(), "CREDITCARD");
    EXPECT_EQ(AppStorage().ReadString("AccountMapping", QString()), "1");
}

TEST_F(MappingTab, TheTabAndItsControlsHaveNamesAndTexts) {
    auto* tabs = Find<QTabWidget>("pcMain");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), "Payee and Category Mapping");
    EXPECT_EQ(tabs->widget(2)->objectName(), "tsPayeeMapping");
    struct Case {
        const char* grid;
        const char* input;
        const char* output;
    };
    const Case cases[] = {{"PayeeMapping", "Input Payee", "Output Payee"},
                          {"PayeeCategoryMapping", "Input Payee", "Output Category"},
                          {"CategoryMapping", "Input Category", "Output Category"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        auto* grid = Find<QTableView>(c.grid);
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), c.input);
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), c.output);
        EXPECT_FALSE(grid->accessibleName().isEmpty());
    }
    EXPECT_EQ(Find<QLabel>("laRuleForms")->text(),
              "Supported forms for \"Input\": Payee, Payee*, *Payee, *Payee*");
    // No account before a load: no "Map Accounts:".
    EXPECT_FALSE(Find<QLabel>("laMapAccounts")->isVisible());
}

// The account groups take no hint of their own (their names hold no hint
// word): resting on them shows the general text.
TEST_F(MappingTab, AccountGroupsShowTheGeneralHint) {
    Browse(Write("two.csv", kTwoAccounts));
    for (QWidget* w : {static_cast<QWidget*>(IdBox(0)), static_cast<QWidget*>(TypeBox(1)),
                       Find<QWidget>("gbMappedAccount0")}) {
        SCOPED_TRACE(w->objectName().toStdString());
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &event);
        EXPECT_EQ(window->HelpText(), HelpPanelText(QString()));
    }
}

// Captions with a translation key follow the window's language; the others
// keep their built-in text.
TEST_F(MappingTab, CaptionsFollowTheWindowsLanguage) {
    Browse(Write("two.csv", kTwoAccounts));
    window->ChooseWindowLanguage("de");
    EXPECT_EQ(Find<QTabWidget>("pcMain")->tabText(2), "Zuordnung von Empfängern und Kategorien");
    EXPECT_EQ(Find<QLabel>("laMappedAccountKind0")->text(), "Kontotyp:");
    EXPECT_EQ(Find<QLabel>("laMappedAccountKind1")->text(), "Kontotyp:");
    EXPECT_EQ(Find<QLabel>("laMapAccounts")->text(), "Map Accounts:");
    window->ChooseWindowLanguage("en");
    EXPECT_EQ(Find<QLabel>("laMappedAccountKind0")->text(), "Account Type:");
}
