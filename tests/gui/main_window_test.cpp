// The main window driven as a person drives it: clicks, keys and the clipboard
// on the real widgets, with dialogs and message boxes answered by the test.

#include "app/app_storage.h"
#include "app/hint_table.h"
#include "app/messages.h"
#include "app/session.h"
#include "app/session_start.h"
#include "app/window_texts.h"
#include "gui/main_window.h"
#include "gui/support/window_fixture.h"
#include "gui/user_dialogs.h"
#include "model/account_registry.h"
#include "support/ofx_check.h"
#include "support/option_print.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace ledgrin;
using test::Choose;

namespace {

// Drives the main window through real mouse, key, clipboard and drag events and checks what a
// person would see: cell text, tick marks, the help line and the dialogs asked for. Each test
// starts from the fixture's SetUp, which runs the base WindowTest setup and then Start, so the
// body gets a window, a session and the dialog recorder `dialogs`. Input comes from
// LoadCommandLine, Browse, the file box, the clipboard or a drop. Conversions are read back as OFX
// and reduced to their amounts to check content and order. Restart checks what survives a close
// and a new start.
QString Example() {
    return test::sourceDir() + QStringLiteral("/examples/checking-2024-03.csv");
}

// Three rows whose amounts (-10.00, 1234.50, -200.00) are in neither ascending nor descending
// order, so a sorted list or file can be told apart from the file's own order.
const QByteArray kSmall = "Date,Description,Amount\n"
                          "03/01/2024,SHOP A,-10.00\n"
                          "03/02/2024,SALARY,1234.50\n"
                          "03/03/2024,RENT,-200.00\n";

// Fixture shared by every test below; Start runs after the base SetUp, so each test body begins
// with the started window.
class MainWindow : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Start();
    }
    bool Ticked(int row) {
        // The tick lives in column 0 under CheckStateRole; anything other than Qt::Checked, such
        // as a partial check, counts as unticked.
        return List()->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Selects display rows as a mouse would: click, then Ctrl+click.
    void SelectRows(std::initializer_list<int> rows) {
        // Each click lands on the centre of the row's column 2 (Amount) cell in viewport
        // coordinates. The plain first click replaces any earlier selection, and the Ctrl+clicks
        // that follow add to it, so {0, 2} leaves exactly rows 0 and 2 selected.
        QTableView* list = List();
        bool first = true;
        for (int row : rows) {
            const QRect cell = list->visualRect(list->model()->index(row, 2));
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              first ? Qt::NoModifier : Qt::ControlModifier, cell.center());
            first = false;
        }
    }
    void ClickHeader(int column) {
        QHeaderView* header = List()->horizontalHeader();
        // Middle of the section in header viewport coordinates: a section starting at 100 that is
        // 80 wide is clicked at x = 140, halfway down the header.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }
    static QStringList Amounts(const test::OfxReadBack& read) {
        // Amounts of every transaction, account by account in file order, so a comparison checks
        // both the content and the order written.
        QStringList out;
        for (const test::OfxAccount& a : read.Accounts)
            for (const test::OfxTransaction& t : a.Transactions)
                out.append(t.Amount);
        return out;
    }
};

} // namespace

TEST_F(MainWindow, StartsWithTheCommandLineFileLoaded) {
    window->LoadCommandLine({Example()});
    EXPECT_TRUE(window->windowTitle().startsWith("Ledgrin ("));
    // The example file gives 26 rows, and every one is ticked right after loading.
    ASSERT_EQ(List()->model()->rowCount(), 26);
    for (int row = 0; row < 26; ++row)
        EXPECT_TRUE(Ticked(row)) << row;
    // Amounts show with thousands grouping, as "2,450.00".
    EXPECT_EQ(Cell(0, 2), "2,450.00");
    EXPECT_EQ(window->HelpText(), msg::LoadedHint.arg(26));
    EXPECT_EQ(Find<QLineEdit>("edFileName")->text(), Example());
    // The first idle moment opens no file dialog: the file box names a file.
    window->FirstIdle(false);
    EXPECT_TRUE(dialogs.OpenCalls.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(MainWindow, EveryControlHasItsNameAndAnAccessibleName) {
    // Names from both the input and output sides of the window, plus the cancel button of a
    // running load.
    for (const char* name : {"edFileName",
                             "btReadFile",
                             "btPasteFromClipboard",
                             "cbProfiles",
                             "cbInputDateFormat",
                             "edYear",
                             "InputEncoding",
                             "ckNoBodyDetection",
                             "rgCreditCardSwitch",
                             "rgFieldSeparator",
                             "SwitchPayeeMemo",
                             "laHelpHint",
                             "pcMain",
                             "lvImport",
                             "btCheck",
                             "btUncheck",
                             "btChangeAmountSign",
                             "ShowDates",
                             "btSave",
                             "CSVView",
                             "meFileSource",
                             "cbTarget",
                             "cbCurrency",
                             "ckForceCurrency",
                             "edOFXBalance",
                             "edOFXBankID",
                             "cbBranchID",
                             "cbOFXOutputEncoding",
                             "ckDeterministicReference",
                             "DuplicateMemoPayee",
                             "AllowEmptyName",
                             "ckOpenAfterSave",
                             "btCancelLoad"}) {
        SCOPED_TRACE(name);
        QWidget* w = Find(name);
        // ASSERT ends the whole test on the first missing control, so the names after it go
        // unchecked until it is found.
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->accessibleName().isEmpty());
    }
    // The accessible name is what assistive tools read, and for btSave it is "Convert", not the
    // object name.
    EXPECT_EQ(Find<QPushButton>("btSave")->accessibleName(), "Convert");
    EXPECT_EQ(Find<QLineEdit>("edFileName")->placeholderText(),
              "Type a file name here or browse and load...");
}

TEST_F(MainWindow, UntickedRowsAreLeftOutOfTheFile) {
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    // Selects rows 0 and 2. Space unticks both and leaves row 1 ticked.
    SelectRows({0, 2});
    EXPECT_TRUE(Find("SelectedPanel")->isVisible()); // the selection bar
    QTest::keyClick(List(), Qt::Key_Space);          // Space flips the selected ticks
    EXPECT_FALSE(Ticked(0));
    EXPECT_TRUE(Ticked(1));
    EXPECT_FALSE(Ticked(2));
    // The selection is still rows 0 and 2, so btCheck ticks them and btUncheck then unticks them
    // both. Only row 1 (1234.50) stays ticked and reaches the file.
    Click("btCheck");
    EXPECT_TRUE(Ticked(0));
    Click("btUncheck");
    EXPECT_FALSE(Ticked(2));
    const test::OfxReadBack read = ConvertTo(dir.filePath("out.ofx"));
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    EXPECT_EQ(Amounts(read), QStringList({"1234.50"}));
    EXPECT_EQ(dialogs.SaveTitle, "Save data to...");
}

TEST_F(MainWindow, SortingByAmountDecidesTheOrderOfTheFile) {
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    // Ascending by Amount turns the file order -10, 1234.50, -200 into -200, -10, 1234.50.
    ClickHeader(2); // "Amount", ascending
    EXPECT_EQ(Cell(0, 2), "-200.00");
    EXPECT_EQ(Cell(2, 2), "1,234.50");
    ClickHeader(15); // "Balance" sorts by value, not as text
    // A conversion while sorted by Balance must still write all three rows.
    const test::OfxReadBack byBalance = ConvertTo(dir.filePath("balance.ofx"));
    EXPECT_EQ(Amounts(byBalance).size(), 3);
    // Coming back from Balance, the first click on Amount sorts ascending and the second sorts
    // descending.
    ClickHeader(2);
    ClickHeader(2); // descending
    EXPECT_EQ(Cell(0, 2), "1,234.50");
    ClickHeader(2); // ascending again
    // The written order follows the list, not kSmall, which reads -10.00, 1234.50, -200.00.
    EXPECT_EQ(Amounts(ConvertTo(dir.filePath("sorted.ofx"))),
              QStringList({"-200.00", "-10.00", "1234.50"}));
}

TEST_F(MainWindow, SignReversalByDoubleClickAndSelection) {
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    QTableView* list = List();
    // Row 1's Amount cell, the target of the double-click.
    const QRect cell = list->visualRect(list->model()->index(1, 2));
    // A double-click as the mouse makes it: press, release, then the double press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(Cell(1, 2), "-1,234.50");
    EXPECT_EQ(Cell(0, 2), "-10.00"); // only that row
    // With all three rows selected, the button negates each row: -10, -1234.50, -200 become 10,
    // 1234.50, 200. The second press restores them, so each row flips rather than being set to a
    // fixed sign.
    SelectRows({0, 1, 2});
    Click("btChangeAmountSign");
    EXPECT_EQ(Cell(0, 2), "10.00");
    EXPECT_EQ(Cell(1, 2), "1,234.50");
    Click("btChangeAmountSign");
    EXPECT_EQ(Cell(0, 2), "-10.00");
    EXPECT_EQ(Cell(1, 2), "-1,234.50");
    EXPECT_EQ(Cell(2, 2), "-200.00");
}

TEST_F(MainWindow, FileBoxEnterLoadsOrBrowses) {
    auto* box = Find<QLineEdit>("edFileName");
    EXPECT_TRUE(box->text().isEmpty()); // the placeholder shows
    box->setFocus();
    // Typed key by key, as a person would, then Return loads the file because it exists.
    QTest::keyClicks(box, Write("bank.csv", kSmall));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(List()->model()->rowCount(), 3);
    EXPECT_TRUE(dialogs.OpenCalls.isEmpty());

    box->setText(dir.filePath("missing.csv"));
    QTest::keyClick(box, Qt::Key_Return); // no such file: the file dialog opens
    ASSERT_EQ(dialogs.OpenCalls.size(), 1);
    EXPECT_EQ(dialogs.OpenTitle, "Select a transaction file(s)");
    // The file dialog starts in the folder of the path typed into the box.
    EXPECT_TRUE(dialogs.OpenCalls.first().startsWith(dir.path()));
    // The recorder gave no file back, so the cancelled dialog leaves the three rows from before.
    EXPECT_EQ(List()->model()->rowCount(), 3); // cancelled: nothing changed
}

TEST_F(MainWindow, BrowseReplacesTheListWithEveryChosenFile) {
    window->LoadCommandLine({Example()});
    // Three rows from a.csv plus one from b.csv give four. The file box names the last chosen
    // file.
    Browse({Write("a.csv", kSmall),
            Write("b.csv", "Date,Description,Amount\n03/09/2024,FEE,-1.00\n")});
    EXPECT_EQ(List()->model()->rowCount(), 4);
    EXPECT_TRUE(Find<QLineEdit>("edFileName")->text().endsWith("b.csv"));
    // "Charges/Withdrawals" reloads every file of the list, not only the last.
    QWidget* positive = Find<QWidget>("rgCreditCardSwitchPositive");
    // The click lands 8 pixels in from the left edge, halfway down the button.
    QTest::mouseClick(positive, Qt::LeftButton, Qt::NoModifier, QPoint(8, positive->height() / 2));
    EXPECT_EQ(List()->model()->rowCount(), 4);
    // Row 0 (-10.00 from a.csv) and row 3 (-1.00 from b.csv) both come back negated, which shows
    // that both files were read again.
    EXPECT_EQ(Cell(0, 2), "10.00");
    EXPECT_EQ(Cell(3, 2), "1.00");
}

TEST_F(MainWindow, PasteFromTheClipboard) {
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    // An empty clipboard produces exactly one message and leaves the loaded list alone.
    QGuiApplication::clipboard()->clear();
    Click("btPasteFromClipboard");
    EXPECT_EQ(dialogs.Messages, QStringList({msg::ClipboardEmpty}));
    EXPECT_EQ(List()->model()->rowCount(), 3); // the list keeps its rows

    QGuiApplication::clipboard()->setText(
        "Date\tDescription\tAmount\n03/01/2024\tTEA, HOT\t-2.00\n03/02/2024\tCAKE\t-3.00\n");
    Click("btPasteFromClipboard");
    ASSERT_EQ(List()->model()->rowCount(), 2);
    // "TEA, HOT" survives whole in column 6 only because the tab, not the comma, was taken as the
    // separator.
    EXPECT_EQ(Cell(0, 2), "-2.00"); // the tab wins over the comma
    EXPECT_EQ(Cell(0, 6), "TEA, HOT");
    // Pasted text has no file, so the file box is emptied.
    EXPECT_TRUE(Find<QLineEdit>("edFileName")->text().isEmpty());
    // "Parse as is" converts the pasted text again instead of reading a file.
    auto* parseAsIs = Find<QCheckBox>("ckNoBodyDetection");
    QTest::mouseClick(parseAsIs, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, parseAsIs->height() / 2));
    EXPECT_TRUE(session->Options.ParseAsIs);
    EXPECT_EQ(session->LastLabel(), "Clipboard");
}

TEST_F(MainWindow, TheSaveDialogProposesANameFromTheFileBox) {
    // Each case loads either a file or the clipboard text, may type a name into the file box, and
    // then checks the file name that the save dialog proposes.
    struct Case {
        QString file; // loaded, or empty for clipboard text
        QString typedInBox;
        QString proposed;
    };
    // bank.ofx exists before any case runs. The first case still proposes bank.ofx; only a file
    // box naming bank.ofx leads to bank-new.ofx.
    Write("bank.ofx", "existing");
    const Case cases[] = {
        {"bank.csv", "", "bank.ofx"},
        {"bank.march.csv", "", "bank.ofx"},
        {"", "", "file1.ofx"},
        {"bank.csv", "bank.ofx", "bank-new.ofx"}, // the box names the proposed file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        if (c.file.isEmpty()) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(kSmall));
            Click("btPasteFromClipboard");
        } else {
            Browse({Write(c.file, kSmall)});
        }
        if (!c.typedInBox.isEmpty())
            Find<QLineEdit>("edFileName")->setText(dir.filePath(c.typedInBox));
        // Cleared so that first() is this case's own save call.
        dialogs.SaveCalls.clear();
        Click("btSave"); // cancelled
        ASSERT_EQ(dialogs.SaveCalls.size(), 1);
        EXPECT_EQ(QFileInfo(dialogs.SaveCalls.first()).fileName(), c.proposed);
    }
    // After the loop only the last case's call is left, and its proposal sits in the test folder.
    EXPECT_TRUE(dialogs.SaveCalls.first().startsWith(dir.path())); // the file's folder
}

TEST_F(MainWindow, TheForcedExtensionAsksBeforeReplacingAnotherFile) {
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    const QString existing = Write("export.ofx", "keep me");
    dialogs.SaveAnswers.push_back(dir.filePath("export.qfx"));
    Click("btSave");
    ASSERT_EQ(dialogs.Questions.size(), 1); // export.qfx becomes export.ofx, which exists
    // The question was not answered yes, so the existing file keeps its bytes.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
    file.close();

    // This time the question is answered yes: the file is replaced with a valid OFX of three
    // transactions and, with "Open After Save" ticked, opened once.
    dialogs.ConfirmAnswer = true;
    Find<QCheckBox>("ckOpenAfterSave")->setChecked(true);
    dialogs.SaveAnswers.push_back(dir.filePath("export.qfx"));
    Click("btSave");
    EXPECT_TRUE(test::OfxdumpAccepts(existing));
    EXPECT_EQ(Amounts(test::ReadOfx(existing)).size(), 3);
    ASSERT_EQ(dialogs.Opened.size(), 1); // "Open After Save"
    EXPECT_EQ(dialogs.Opened.first().toLocalFile(), existing);
}

TEST_F(MainWindow, NothingTickedConvertsNothing) {
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    SelectRows({0, 1, 2});
    // With every row unticked, the save dialog is never asked for.
    Click("btUncheck");
    Click("btSave");
    EXPECT_TRUE(dialogs.SaveCalls.isEmpty());
}

TEST_F(MainWindow, HintsFollowTheControlUnderTheMouse) {
    // Sends the ToolTip help event that a resting mouse produces at (2, 2) inside the control and
    // returns the help line that follows.
    const auto hover = [&](const char* name) {
        QWidget* w = Find(name);
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &event);
        return window->HelpText();
    };
    EXPECT_EQ(hover("laOFXBankID"),
              "Bank ID can be any number, unless you specifically want to set it.");
    EXPECT_EQ(hover("cbTarget"), GetHint("Target").Hint);
    EXPECT_EQ(hover("AllowEmptyName"), GetHint("EMPTYNAME").Hint);
    // Controls that have no hint of their own show the general panel text, given by an empty key.
    const QString general = HelpPanelText(QString());
    EXPECT_EQ(hover("btSave"), general);
    EXPECT_EQ(hover("cbCurrency"), general);
    EXPECT_EQ(hover("ckForceCurrency"), general);
}

// Each choice box does what its entry says: the list's dates follow "Show
// Dates:", the dates are read again in the chosen order, and the file is
// decoded again in the chosen encoding.
TEST_F(MainWindow, ChoiceBoxesActOnTheListByTheirIds) {
    Browse({Write("bank.csv", "Date,Description,Amount\n"
                              "11/03/2018,CAF\xC3\x89,-10.00\n"
                              "11/04/2018,SALARY,1234.50\n")});
    // Before any choice, the list shows the date as it stands in the file.
    ASSERT_EQ(Cell(0, 1), "11/03/2018");
    const struct {
        const char* entry;
        TShowDates display;
        const char* date;
    } displays[] = {
        {"DD.MM.YYYY", TShowDates::DottedDayMonthYear, "03.11.2018"},
        {"YYYY-MM-DD", TShowDates::YearMonthDay, "2018-11-03"},
        {"DD/MM/YYYY", TShowDates::DayMonthYear, "03/11/2018"},
        {"MM/DD/YYYY", TShowDates::MonthDayYear, "11/03/2018"},
    };
    // Each entry changes both the chosen id and how row 0's date is shown.
    for (const auto& c : displays) {
        SCOPED_TRACE(c.entry);
        Choose(Find<QComboBox>("ShowDates"), c.entry);
        EXPECT_EQ(ChosenId<TShowDates>("ShowDates"), c.display);
        EXPECT_EQ(Cell(0, 1), c.date);
    }

    // The last display entry was MM/DD/YYYY. Read as D/M/Y, 11/03 is 11 March and shows as
    // 03/11/2018; M/D/Y makes it 3 November again.
    Choose(Find<QComboBox>("cbInputDateFormat"), "D/M/Y");
    EXPECT_EQ(ChosenId<TInputDateFormat>("cbInputDateFormat"), TInputDateFormat::DayMonthYear);
    EXPECT_EQ(Cell(0, 1), "03/11/2018"); // 11 March
    Choose(Find<QComboBox>("cbInputDateFormat"), "M/D/Y");
    EXPECT_EQ(Cell(0, 1), "11/03/2018");

    // Column 5 is the description; the file's bytes decode as UTF-8 by default.
    EXPECT_EQ(Cell(0, 5), "CAF\u00C9");
    Choose(Find<QComboBox>("InputEncoding"), "Western (ANSI)");
    EXPECT_EQ(ChosenId<TInputEncoding>("InputEncoding"), TInputEncoding::Western);
    EXPECT_EQ(Cell(0, 5), "CAF\u00C3\u2030"); // the two bytes of "É" read as Windows-1252
    Choose(Find<QComboBox>("InputEncoding"), "UTF8");
    EXPECT_EQ(Cell(0, 5), "CAF\u00C9");
}

TEST_F(MainWindow, SettingsAreStoredOnCloseAndRestoredAtTheNextStart) {
    // Each kind of control (combo box text, combo box index, edit text, check box) is changed
    // before the restart and checked after it.
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    Find<QComboBox>("cbTarget")->setCurrentText("YNAB");
    Find<QComboBox>("ShowDates")->setCurrentIndex(2);
    Find<QComboBox>("InputEncoding")->setCurrentIndex(2);
    Find<QLineEdit>("edOFXBankID")->setText("123456");
    Find<QCheckBox>("AllowEmptyName")->setChecked(true);
    window->resize(700, 500);
    const QSize size = window->size();
    Restart();
    EXPECT_EQ(Find<QComboBox>("cbTarget")->currentText(), "YNAB");
    EXPECT_EQ(Find<QComboBox>("ShowDates")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>("InputEncoding")->currentIndex(), 2);
    EXPECT_EQ(Find<QLineEdit>("edOFXBankID")->text(), "123456");
    EXPECT_TRUE(Find<QCheckBox>("AllowEmptyName")->isChecked());
    // The size of before, within the screen of now.
    EXPECT_EQ(window->size(), size.boundedTo(window->screen()->availableGeometry().size()));
    EXPECT_EQ(AppStorage().ReadString("loadpath", QString()), dir.filePath("bank.csv"));

    // A geometry from a screen no longer present is brought back onto this one.
    AppStorage().WriteInteger("formleft", 90000);
    AppStorage().WriteInteger("formwidth", 90000);
    Restart();
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->geometry().topLeft()));
    EXPECT_LE(window->width(), screen.width());
}

TEST_F(MainWindow, ACancelledMillionRowLoadLeavesTheListAsItWas) {
    window->LoadCommandLine({Write("bank.csv", kSmall)});
    QByteArray big = "Date,Description,Amount\n";
    // Each row is 22 bytes, so 32 MB covers the million rows and the header without growing the
    // buffer again.
    big.reserve(32 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        big += "03/01/2024,SHOP,-1.00\n";
    const QString path = Write("big.csv", big);
    // Frees the text before the load, since only the file on disk is needed.
    big.clear();

    bool busyWhileLoading = false;
    bool progressShown = false;
    // Once the load has let the window run, Cancel is pressed.
    QTimer::singleShot(50, window.get(), [&] {
        // Taken while the load runs: the window reports loading, and both input buttons are
        // disabled.
        busyWhileLoading = window->IsLoading() && !Find<QPushButton>("btReadFile")->isEnabled() &&
                           !Find<QPushButton>("btPasteFromClipboard")->isEnabled();
        progressShown = Find<QProgressBar>("pbLoad")->isVisible();
        Click("btCancelLoad");
    });
    Browse({path});
    EXPECT_TRUE(busyWhileLoading);
    EXPECT_TRUE(progressShown);
    // After the cancel, everything is as before the load: three rows, the old first payee, an
    // enabled button, the old file name and no message.
    EXPECT_FALSE(window->IsLoading());
    EXPECT_EQ(List()->model()->rowCount(), 3); // the list as before the load
    EXPECT_EQ(Cell(0, 5), "SHOP A");
    EXPECT_TRUE(Find<QPushButton>("btReadFile")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>("edFileName")->text().endsWith("bank.csv"));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(MainWindow, DroppedFilesLoadAsBrowseDoes) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Write("bank.csv", kSmall))});
    // The enter event must be accepted, or the window would get no drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    // Gives the window 20 ms of event processing before the rows are counted.
    QTest::qWait(20);
    EXPECT_EQ(List()->model()->rowCount(), 3);
}

TEST_F(MainWindow, MenuCommandsGoToTheDesktop) {
    // Only the mapping folder and online help open something on the desktop. About goes to the
    // recorder's About text, which must carry the running Qt version.
    window->findChild<QAction*>("mnOpenMappingFolder")->trigger();
    window->findChild<QAction*>("mnOnlineHelp")->trigger();
    window->findChild<QAction*>("mnAbout")->trigger();
    ASSERT_EQ(dialogs.Opened.size(), 2);
    EXPECT_TRUE(dialogs.Opened.at(0).toLocalFile().endsWith("CSV Mappings/"));
    EXPECT_EQ(dialogs.Opened.at(1).scheme(), "https");
    EXPECT_TRUE(dialogs.About.contains(QString::fromLatin1(qVersion())));
    // Exit hides the window.
    window->findChild<QAction*>("mnExit")->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, FirstIdleShowsTheNoticeAndOpensTheFileDialog) {
    // With true, unlike the false call in the first test, the first-run notice goes to the help
    // line and the empty file box opens the file dialog.
    window->FirstIdle(true);
    EXPECT_EQ(window->HelpText(), WindowText(TWindowText::FirstRunNotice, BuiltInText));
    EXPECT_EQ(dialogs.OpenCalls.size(), 1);  // the file box is empty
    EXPECT_TRUE(dialogs.Messages.isEmpty()); // one line, no box
}

// Closing while a load runs stops it and closes once it has ended: the list's
// transactions are not freed while the conversion still fills them.
TEST_F(MainWindow, ClosingDuringALoadWaitsForIt) {
    QByteArray big = "Date,Description,Amount\n";
    // Large enough that the load is still running when the timer fires after 30 ms.
    for (int i = 0; i < 200000; ++i)
        big += "03/01/2024,SHOP,-1.00\n";
    const QString path = Write("big.csv", big);
    bool refused = false;
    QTimer::singleShot(30, window.get(),
                       [&] { refused = !window->close() && window->isVisible(); });
    Browse({path});
    EXPECT_TRUE(refused);
    QTest::qWait(50); // the close that was asked for
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(session->IsLoading());
    // Read with a default of true, so false shows that the value was written when the window
    // finally closed.
    EXPECT_EQ(AppStorage().ReadBoolean("nobodydetection", true), false); // settings stored
}
