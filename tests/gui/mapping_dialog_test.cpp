// "Review Mapping" and the column-mapping dialog driven as a person drives
// them: the real dialog's drop-downs, name box and buttons, run through the
// window's dialog seam instead of modally.

#include "app/app_storage.h"
#include "app/csv_mapper_preview.h"
#include "app/session.h"
#include "app/session_start.h"
#include "gui/main_window.h"
#include "gui/mapper/csv_mapper_dialog.h"
#include "gui/support/window_fixture.h"
#include "gui/user_dialogs.h"
#include "i18n/language_settings.h"
#include "i18n/translator.h"
#include "model/account_registry.h"
#include "reading/profiles/csv_config_file.h"
#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

using namespace ledgrin;
using test::Choose;

namespace {

// Opens "Review Mapping", the column-mapping dialog, by clicking btReviewMapping and checks both
// the dialog and its effects. The window hands the real dialog to the recorder's OnDialog callback
// instead of running it modally. The callback works it with clicks, keys and drop-down choices,
// returns true where Ok was pressed and false otherwise, and the recorder counts the runs in
// DialogsRun. After it returns, tests check the session's config, the .csvmap files in the
// profiles folder, the stored CurrentProfile, the profile box and the payee column of the list.
// kNoted's extra Note column holds values unlike the descriptions, so mapping the payee to it
// shows up plainly in column 5.
const QByteArray kNoted = "Date,Description,Amount,Note\n"
                          "03/01/2024,SHOP A,-10.00,Groceries\n"
                          "03/02/2024,SALARY,1234.50,Work\n";
// No header row, so the dialog can only offer field numbers.
const QByteArray kHeaderless = "03/01/2024,SHOP A,-10.00\n"
                               "03/02/2024,SALARY,1234.50\n";

constexpr int kPayeeColumn = 5; // of the transaction list

// Looks the child up by object name. A missing name fails the test's expectation and returns null.
template <typename W = QWidget> W* In(QDialog& dialog, const char* name) {
    W* w = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The row captions from top to bottom.
QStringList Captions(QDialog& dialog) {
    // Sorted by y, so the captions run top to bottom as seen, whatever order findChildren returns.
    QList<QLabel*> labels = In(dialog, "paFieldRows")->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(),
              [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    QStringList captions;
    for (const QLabel* label : labels)
        captions.append(label->text());
    return captions;
}

void TypeName(QDialog& dialog, const QString& name) {
    // Select-all and Backspace empty the box first, so the keys replace the name; an empty name
    // leaves the box empty. The edit goes through real key events, not setText.
    auto* box = In<QLineEdit>(dialog, "edProfile");
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, name);
}

class MappingDialog : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Start();
    }
    QString ProfilePath(const QString& name) const {
        // "My Bank" maps to "<profiles folder>/My Bank.csvmap".
        return QDir(session->ProfilesFolder()).filePath(name + ".csvmap");
    }
    QStringList ProfileFiles() const {
        return QDir(session->ProfilesFolder()).entryList({"*.csvmap"}, QDir::Files);
    }
    void WriteProfile(const QString& name, const QByteArray& lines) {
        // Creates the profiles folder first, since a new session may not have one yet.
        QDir().mkpath(session->ProfilesFolder());
        test::WriteFile(session->ProfilesFolder(), name + ".csvmap", lines);
    }
};

} // namespace

TEST_F(MappingDialog, ReviewMappingWaitsForAConversion) {
    EXPECT_FALSE(Find<QPushButton>("btReviewMapping")->isEnabled());
    EXPECT_EQ(Find<QPushButton>("btReviewMapping")->accessibleName(), "Review Mapping");
    Load("a.csv", kNoted);
    EXPECT_TRUE(Find<QPushButton>("btReviewMapping")->isEnabled());
}

TEST_F(MappingDialog, HeaderlessFileOffersFieldNumbersInEveryRow) {
    Load("plain.csv", kHeaderless);
    dialogs.OnDialog = [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "CSV Mapper");
        // 26 captions, from the CSV fields through the splits and balance down to the three output
        // settings.
        EXPECT_EQ(Captions(dialog), QStringList({"Date",
                                                 "Memo",
                                                 "Amount",
                                                 "Debit",
                                                 "Credit",
                                                 "Name (Payee/r)",
                                                 "Doc/Check #",
                                                 "Reference",
                                                 "Unique Trans. ID",
                                                 "Account Type",
                                                 "Account #",
                                                 "Currency",
                                                 "Bank ID",
                                                 "DEBIT/CREDIT",
                                                 "Split 1",
                                                 "Split 2",
                                                 "Split 3",
                                                 "Split 4",
                                                 "Split 5",
                                                 "Split 6",
                                                 "Split 7",
                                                 "Split 8",
                                                 "Balance",
                                                 "Output account Type:",
                                                 "Output Account ID:",
                                                 "Output currency:"}));
        // A headerless three-field file offers "Do not use" and then Field1 to Field3 in every
        // field row, from the first to the last.
        for (const char* name : {"cbDateField", "cbBalanceField", "cbSplit8Field"})
            EXPECT_EQ(Items(In<QComboBox>(dialog, name)),
                      QStringList({"Do not use", "Field1", "Field2", "Field3"}))
                << name;
        EXPECT_EQ(In<QComboBox>(dialog, "cbDateField")->currentText(), "Field1");
        EXPECT_EQ(In<QComboBox>(dialog, "cbBalanceField")->currentText(), "Do not use");
        EXPECT_EQ(Items(In<QComboBox>(dialog, "cbOutputAccountType")),
                  QStringList({"CHECKING", "SAVINGS", "CREDIT CARD", "CREDITLINE", "INVESTMENT"}));
        EXPECT_EQ(In<QLineEdit>(dialog, "edProfile")->text(), "Mapping1");
        EXPECT_EQ(In<QLineEdit>(dialog, "edProfile")->placeholderText(), "Enter profile name here");
        QTableView* preview = In<QTableView>(dialog, "CSVView");
        EXPECT_EQ(preview->model()->rowCount(), 2);
        // The source fields follow the result columns, so ResultColumns + 1 is Field2, which is
        // "SALARY" in row 1.
        EXPECT_EQ(preview->model()->index(1, TCSVMapperPreview::ResultColumns + 1).data(),
                  "SALARY");
        // every control is named for the assistive tools
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QPushButton*>(w) || qobject_cast<QTableView*>(w)) {
                if (w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget()))
                    continue; // a box's own inner editor
                EXPECT_FALSE(w->objectName().isEmpty());
                EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            }
        }
        QTest::mouseClick(In<QPushButton>(dialog, "btCancel"), Qt::LeftButton);
        return false;
    };
    Click("btReviewMapping");
    EXPECT_EQ(dialogs.DialogsRun, 1);
}

TEST_F(MappingDialog, CancelAfterEditsChangesAndWritesNothing) {
    Load("a.csv", kNoted);
    // Config and payee are taken before the dialog so that nothing at all can be shown to have
    // changed.
    const TCSVConfig before = session->Config();
    const QString payee = Cell(0, kPayeeColumn);
    dialogs.OnDialog = [](QDialog& dialog) {
        // Changes touch fields, output currency and the name before Cancel.
        Choose(In<QComboBox>(dialog, "cbDateField"), "Do not use");
        Choose(In<QComboBox>(dialog, "cbAmountField"), "Note");
        Choose(In<QComboBox>(dialog, "cbNameField"), "Note");
        Choose(In<QComboBox>(dialog, "cbOutputCurrency"), "EUR");
        TypeName(dialog, "Edited");
        QTest::mouseClick(In<QPushButton>(dialog, "btCancel"), Qt::LeftButton);
        return false;
    };
    Click("btReviewMapping");
    EXPECT_EQ(dialogs.DialogsRun, 1);
    // Cancel leaves the config, the list, the profiles folder, the stored profile and the messages
    // as they were.
    EXPECT_EQ(session->Config(), before);
    EXPECT_EQ(Cell(0, kPayeeColumn), payee);
    EXPECT_TRUE(ProfileFiles().isEmpty());
    EXPECT_TRUE(AppStorage().ReadString("CurrentProfile", QString()).isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // the window's close box is a Cancel too
    dialogs.OnDialog = [](QDialog& dialog) {
        Choose(In<QComboBox>(dialog, "cbNameField"), "Note");
        dialog.close();
        return false;
    };
    Click("btReviewMapping");
    EXPECT_EQ(session->Config(), before);
    EXPECT_TRUE(ProfileFiles().isEmpty());
}

TEST_F(MappingDialog, SaveWritesTheProfileSelectsItAndConvertsWithIt) {
    Load("a.csv", kNoted);
    EXPECT_EQ(Cell(0, kPayeeColumn), "SHOP A");
    TCSVConfig edited;
    dialogs.OnDialog = [&edited](QDialog& dialog) {
        Choose(In<QComboBox>(dialog, "cbNameField"), "Note");
        // Sets an output account id along with the payee mapping, so the stored profile can be
        // checked for both.
        In<QLineEdit>(dialog, "edOutputAccountID")->setText("9988");
        // the preview follows the edit before anything is saved
        QAbstractItemModel* preview = In<QTableView>(dialog, "CSVView")->model();
        // In the preview's result columns, row 0 already shows the Note value as payee in column
        // 2, and row 1 shows the amount in column 1.
        EXPECT_EQ(preview->index(0, 2).data(), "Groceries");
        EXPECT_EQ(preview->index(1, 1).data(), "1,234.50");
        // The spaces around the name are trimmed: the file is "My Bank.csvmap".
        TypeName(dialog, "  My Bank ");
        QTest::mouseClick(In<QPushButton>(dialog, "btOk"), Qt::LeftButton);
        // Read back from the dialog after Ok, as the reference for what the file must hold.
        edited = static_cast<TfmCSVMapper&>(dialog).Edit().Edited();
        return true;
    };
    Click("btReviewMapping");
    ASSERT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
    EXPECT_EQ(ProfileFiles(), QStringList({"My Bank.csvmap"}));
    TCSVConfig stored;
    ASSERT_EQ(ReadCSVConfigFile(ProfilePath("My Bank"), stored), TProfileFileError::None);
    stored.CDateFormat = edited.CDateFormat; // never stored
    // Left out of the comparison along with CDateFormat.
    stored.ReadyWithoutReview = edited.ReadyWithoutReview;
    EXPECT_EQ(stored, edited);
    EXPECT_EQ(stored.NameField, "Note");
    EXPECT_EQ(stored.OutputAccountID, "9988");
    EXPECT_TRUE(stored.OutputCurrency.isEmpty()); // not touched, not stored
    EXPECT_EQ(AppStorage().ReadString("CurrentProfile", QString()), "My Bank");
    // The saved profile becomes the chosen one and converts the list at once: each payee now comes
    // from Note.
    EXPECT_EQ(Find<QComboBox>("cbProfiles")->currentText(), "My Bank");
    EXPECT_EQ(Cell(0, kPayeeColumn), "Groceries");
    EXPECT_EQ(Cell(1, kPayeeColumn), "Work");

    const QString ofx = dir.filePath("out.ofx");
    dialogs.SaveAnswers.push_back(ofx);
    Click("btSave");
    EXPECT_TRUE(test::OfxdumpAccepts(ofx));
    const test::OfxReadBack read = test::ReadOfx(ofx);
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    ASSERT_EQ(read.Accounts.size(), 1);
    ASSERT_EQ(read.Accounts[0].Transactions.size(), 2);
    EXPECT_EQ(read.Accounts[0].Transactions[0].Payee, "Groceries");

    // The next start converts the same file the same way, with no dialog.
    Restart();
    Load("a.csv", kNoted);
    EXPECT_EQ(Find<QComboBox>("cbProfiles")->currentText(), "My Bank");
    EXPECT_EQ(Cell(0, kPayeeColumn), "Groceries");
    // The count stays at 1 across the restart and the second load: the stored profile is used
    // without opening the dialog.
    EXPECT_EQ(dialogs.DialogsRun, 1);
}

TEST_F(MappingDialog, ProfileWhoseDateColumnIsGoneShowsDoNotUse) {
    // The profile maps the date to "Posted", a column that kNoted does not have.
    WriteProfile("Old Bank", "DATE=Posted\r\nMEMO=Description\r\nAMOUNT=Amount\r\n"
                             "HASHEADER=1\r\nSTARTLINE=1\r\nFIELDSEPARATOR=,\r\n");
    session->UpdateProfileList();
    Load("a.csv", kNoted);
    Choose(Find<QComboBox>("cbProfiles"), "Old Bank");
    ASSERT_EQ(session->CurrentProfileName(), "Old Bank");
    ASSERT_EQ(session->Config().DateField, "Posted");
    dialogs.OnDialog = [](QDialog& dialog) {
        // The missing column shows as "Do not use" instead of a field, while "Description" still
        // matches.
        EXPECT_EQ(In<QComboBox>(dialog, "cbDateField")->currentText(), "Do not use");
        EXPECT_EQ(In<QComboBox>(dialog, "cbMemoField")->currentText(), "Description");
        EXPECT_EQ(In<QLineEdit>(dialog, "edProfile")->text(), "Old Bank");
        QTest::mouseClick(In<QPushButton>(dialog, "btOk"), Qt::LeftButton);
        return true;
    };
    Click("btReviewMapping");
    TCSVConfig stored;
    ASSERT_EQ(ReadCSVConfigFile(ProfilePath("Old Bank"), stored), TProfileFileError::None);
    // Saving stores the date as unmapped, keeps the fields that matched and overwrites the same
    // file rather than adding one.
    EXPECT_TRUE(stored.DateField.isEmpty());
    EXPECT_EQ(stored.AmountField, "Amount");
    EXPECT_EQ(ProfileFiles(), QStringList({"Old Bank.csvmap"}));
}

TEST_F(MappingDialog, ProposedNameAndTheRulesOfSave) {
    // Mapping1 and Mapping2 are taken, so the next free number, Mapping3, is proposed.
    WriteProfile("Mapping1", "AMOUNT=Amount\r\n");
    WriteProfile("Mapping2", "AMOUNT=Amount\r\n");
    session->UpdateProfileList();
    Load("a.csv", kNoted);
    dialogs.OnDialog = [](QDialog& dialog) {
        auto* name = In<QLineEdit>(dialog, "edProfile");
        auto* save = In<QPushButton>(dialog, "btOk");
        EXPECT_EQ(name->text(), "Mapping3");
        EXPECT_TRUE(save->isEnabled());
        // An empty name disables Save and shows the placeholder in italics.
        TypeName(dialog, "");
        EXPECT_FALSE(save->isEnabled());
        EXPECT_TRUE(name->font().italic()); // the placeholder in italics
        // Enter does nothing while "Save" cannot be pressed
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // Refused names: only spaces, the placeholder's own text, and names with a path separator.
        // Each keeps Save disabled, and Return leaves the dialog open.
        for (const char* refused : {"   ", "Enter profile name here", "../up", "a/b"}) {
            TypeName(dialog, refused);
            EXPECT_FALSE(save->isEnabled()) << refused;
            QTest::keyClick(name, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible()) << refused;
        }
        TypeName(dialog, "Mapping3");
        EXPECT_TRUE(save->isEnabled());
        EXPECT_FALSE(name->font().italic());
        // A valid name turns italics off, and Return then acts as Save and closes the dialog.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        return true;
    };
    Click("btReviewMapping");
    EXPECT_TRUE(QFileInfo::exists(ProfilePath("Mapping3")));
    EXPECT_EQ(Find<QComboBox>("cbProfiles")->currentText(), "Mapping3");
    // with a profile selected, its own name is proposed
    dialogs.OnDialog = [](QDialog& dialog) {
        // With Mapping3 now chosen, its own name is proposed instead of a new number.
        EXPECT_EQ(In<QLineEdit>(dialog, "edProfile")->text(), "Mapping3");
        return false;
    };
    Click("btReviewMapping");
    EXPECT_EQ(dialogs.DialogsRun, 2);
}

TEST_F(MappingDialog, DialogIsAsTallAsItsRowsOrTheWorkAreaAndTheRowsScroll) {
    Load("a.csv", kNoted);
    dialogs.OnDialog = [](QDialog& dialog) {
        // 26 rows of captions, as in the headerless test.
        QList<QLabel*> labels = In(dialog, "paFieldRows")->findChildren<QLabel*>();
        EXPECT_EQ(labels.size(), 26);
        int rowsEnd = 0;
        for (const QLabel* label : labels)
            rowsEnd = std::max(rowsEnd, label->geometry().bottom() + 1);
        const QRect area = dialog.screen()->availableGeometry();
        const int frame = dialog.frameGeometry().height() - dialog.height();
        // The dialog is as tall as its rows plus a fixed 41 pixels, capped by the work area less
        // the frame. For example, rowsEnd 700, area 1040 and frame 30 give min(741, 1010) = 741.
        EXPECT_EQ(dialog.height(), std::min(rowsEnd + 41, area.height() - frame));
        auto* rows = In<QScrollArea>(dialog, "sbFields");
        QCoreApplication::processEvents(); // the scroll bar's range follows a posted layout
        EXPECT_EQ(rows->widget()->height(), rowsEnd);
        EXPECT_EQ(rows->verticalScrollBar()->maximum(),
                  std::max(0, rowsEnd - rows->viewport()->height()));
        // lower than its rows need, the dialog lets them scroll
        dialog.resize(dialog.width(), 300);
        QCoreApplication::processEvents();
        EXPECT_GT(rows->verticalScrollBar()->maximum(), 0);
        // the boxes follow the width of the area
        auto* date = In<QComboBox>(dialog, "cbDateField");
        // The drop-downs start halfway across the viewport.
        EXPECT_EQ(date->x(), rows->viewport()->width() / 2);
        return false;
    };
    Click("btReviewMapping");
    EXPECT_EQ(dialogs.DialogsRun, 1);
}

TEST_F(MappingDialog, SpeaksTheWindowLanguage) {
    // The translator is started from stored settings before German is chosen, so the dialog opens
    // in German.
    StartTranslator(AppStorage(), UserLanguageFolder());
    window->ChooseWindowLanguage("de");
    Load("a.csv", kNoted);
    dialogs.OnDialog = [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "CSV-Zuordnung");
        const QStringList captions = Captions(dialog);
        EXPECT_EQ(captions.value(0), "Datum");
        // Index 24 is "Output Account ID:" in the English list of captions.
        EXPECT_EQ(captions.value(24), "Konto-ID der Ausgabe:");
        auto* date = In<QComboBox>(dialog, "cbDateField");
        EXPECT_EQ(date->itemText(0), "Nicht verwenden");
        // A drop-down's accessible name is its row caption in the language shown.
        EXPECT_EQ(date->accessibleName(), "Datum");
        auto* name = In<QLineEdit>(dialog, "edProfile");
        EXPECT_EQ(name->placeholderText(), "Profilnamen hier eingeben");
        // the placeholder typed is no name, in the language shown
        TypeName(dialog, "Profilnamen hier eingeben");
        EXPECT_FALSE(In<QPushButton>(dialog, "btOk")->isEnabled());
        return false;
    };
    Click("btReviewMapping");
    EXPECT_EQ(dialogs.DialogsRun, 1);
    // Sets the translator back to the default language after the test.
    Translator().SetLanguage(Translator().GetDefaultAvailableLanguage(QString()));
}
