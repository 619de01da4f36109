// The column-mapping dialog's logic without widgets: its rows, presets, what
// Save makes of the edits, the name rule, the layout rules and the preview.

#include "app/csv_mapper_edit.h"
#include "app/csv_mapper_fields.h"
#include "app/csv_mapper_preview.h"
#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"
#include "reading/reading_context.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ledgrin;

namespace {

// Splits on '\n' only. The samples end without a newline, so no empty last line is added and
// kWithHeader gives three lines.
QStringList Lines(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// Four columns, so with a header the choices are "Do not use" at 0, then Posted 1, Details 2,
// Value 3 and Ref 4. The indices used below are these.
const char* kWithHeader = "Posted,Details,Value,Ref\n"
                          "03/01/2024,SHOP A,-10.00,R1\n"
                          "03/02/2024,SALARY,1234.50,R2";
// Three columns on the first line give the choices Field1 to Field3 when no header is declared.
const char* kHeaderless = "03/01/2024,SHOP A,-10.00\n"
                          "03/02/2024,SALARY,1234.50";

// Starts from ClearCSVConfig so every field reference is empty, and each test sets only the
// columns it maps.
TCSVConfig Mapping(bool header) {
    TCSVConfig config;
    ClearCSVConfig(config);
    config.CFieldSeparator = u',';
    config.CHasHeader = header;
    config.CDateFormat = "m/d/y";
    return config;
}

class CSVMapper : public testing::Test {
protected:
    // The preferred M/D/Y format matches the samples' month/day dates. Emptying the account
    // registry here and in TearDown lets tests compare registry sizes, and the preview test
    // expects it to start at zero.
    void SetUp() override {
        reading.Dates.SetPreferredDateFormat(u"M/D/Y");
        DestroyAllAccounts();
    }
    void TearDown() override { DestroyAllAccounts(); }
    // Left empty, so the preview passes payees and categories through unchanged.
    TMappingRules rules;
    // The context of the load the dialog opens after.
    TReadingContext reading{TDateLocale::Fallback()};
};

} // namespace

// Rows must keep this order and their keys, since a row's key is what a translation looks up.
TEST_F(CSVMapper, FieldRowsInTheirOrderEachWritingItsOwnReference) {
    const auto fields = CSVMapperFields();
    ASSERT_EQ(fields.size(), 23u);
    QStringList captions;
    std::vector<QString TCSVConfig::*> targets;
    for (size_t i = 0; i < fields.size(); ++i) {
        captions.append(QString::fromUtf8(fields[i].Caption));
        // Keys run without gaps from 11002, so the row at index 8 has 11010.
        EXPECT_EQ(fields[i].Key, 11002 + int(i)) << fields[i].Caption;
        // Counting the member pointer among the earlier rows' targets catches two rows writing the
        // same TCSVConfig member.
        EXPECT_EQ(std::count(targets.begin(), targets.end(), fields[i].Field), 0)
            << fields[i].Caption << " writes a reference another row writes";
        targets.push_back(fields[i].Field);
    }
    EXPECT_EQ(captions, QStringList({"Date",         "Memo",         "Amount",
                                     "Debit",        "Credit",       "Name (Payee/r)",
                                     "Doc/Check #",  "Reference",    "Unique Trans. ID",
                                     "Account Type", "Account #",    "Currency",
                                     "Bank ID",      "DEBIT/CREDIT", "Split 1",
                                     "Split 2",      "Split 3",      "Split 4",
                                     "Split 5",      "Split 6",      "Split 7",
                                     "Split 8",      "Balance"}));
    // "Debit" is money out, "Reference" the second reference
    EXPECT_EQ(fields[3].Field, &TCSVConfig::AmountOutField);
    EXPECT_EQ(fields[7].Field, &TCSVConfig::Reference2Field);
    // So the row captioned "Unique Trans. ID" is the one that writes the first reference.
    EXPECT_EQ(fields[8].Field, &TCSVConfig::ReferenceField);
    EXPECT_EQ(CSVMapperText(TCSVMapperText::DoNotUse, BuiltInText), "Do not use");
    // a translation reaches the caption by its key
    const TTextLookup german = [](int key, const QString& english) {
        return key == 11002 ? QStringLiteral("Datum") : english;
    };
    EXPECT_EQ(CSVMapperFieldCaption(fields[0], german), "Datum");
}

TEST_F(CSVMapper, HeaderlessSourceOffersFieldNumbers) {
    const TCSVMapperEdit edit(Lines(kHeaderless), Mapping(false), "Mapping1");
    EXPECT_EQ(edit.Choices("Do not use"),
              QStringList({"Do not use", "Field1", "Field2", "Field3"}));
}

TEST_F(CSVMapper, PresetsFindColumnsWithoutRegardToCaseAndMissingOnesReadDoNotUse) {
    TCSVConfig config = Mapping(true);
    config.DateField = "Date"; // gone from the file
    config.MemoField = "DETAILS";
    config.AmountField = "value";
    config.Memo2Field = "Ref"; // no row for it: kept
    config.StartLine = 1;
    config.OutputAccountID = "12-34";
    TCSVMapperEdit edit(Lines(kWithHeader), config, "Bank");
    // A preset that names no header column, as "Date" here, maps to choice 0. "DETAILS" and
    // "value" match Details and Value regardless of case.
    EXPECT_EQ(edit.FieldChoice(0), 0);
    EXPECT_EQ(edit.FieldChoice(1), 2);
    EXPECT_EQ(edit.FieldChoice(2), 3);
    // Edited writes each row's choice back, so a matched preset takes the header's spelling and an
    // unmatched one becomes empty, while settings without a row pass through.
    const TCSVConfig saved = edit.Edited();
    EXPECT_TRUE(saved.DateField.isEmpty());
    EXPECT_EQ(saved.MemoField, "Details"); // the column's own spelling
    EXPECT_EQ(saved.AmountField, "Value");
    EXPECT_EQ(saved.Memo2Field, "Ref");
    EXPECT_EQ(saved.OutputAccountID, "12-34");
    EXPECT_EQ(saved.CFieldSeparator, u',');
    EXPECT_TRUE(saved.CHasHeader);

    // Rows are indexed as in CSVMapperFields: row 0 (Date) gets Posted, row 5 (Name) gets Ref, and
    // row 2 (Amount) gets an index past the four columns.
    edit.SetFieldChoice(0, 1);
    edit.SetFieldChoice(5, 4);
    edit.SetFieldChoice(2, 99); // out of range: "Do not use"
    const TCSVConfig edited = edit.Edited();
    EXPECT_EQ(edited.DateField, "Posted");
    EXPECT_EQ(edited.NameField, "Ref");
    EXPECT_TRUE(edited.AmountField.isEmpty());
}

TEST_F(CSVMapper, OutputListsStoreOnlyWhatTheProfileHadOrTheUserPicked) {
    TCSVConfig config = Mapping(true);
    TCSVMapperEdit untouched(Lines(kWithHeader), config, "Bank");
    // shown as the first entries, but a profile saved as it is stays without them
    EXPECT_EQ(untouched.AccountTypeChoice(), 0);
    EXPECT_EQ(untouched.CurrencyChoice(), 0);
    EXPECT_TRUE(untouched.Edited().OutputAccountOFXType.isEmpty());
    EXPECT_TRUE(untouched.Edited().OutputCurrency.isEmpty());

    // Choosing entry 0 explicitly stores its text, CHECKING, even though it was already shown as
    // selected.
    untouched.ChooseAccountType(0);
    untouched.ChooseCurrency(int(untouched.Currencies().indexOf("EUR")));
    EXPECT_EQ(untouched.Edited().OutputAccountOFXType, "CHECKING");
    EXPECT_EQ(untouched.Edited().OutputCurrency, "EUR");

    config.OutputAccountOFXType = "CREDIT CARD";
    config.OutputCurrency = "CAD";
    // Stored values select their own entries, and an unedited dialog saves them back unchanged.
    const TCSVMapperEdit preset(Lines(kWithHeader), config, "Bank");
    EXPECT_EQ(CSVMapperAccountTypes().at(preset.AccountTypeChoice()), "CREDIT CARD");
    EXPECT_EQ(preset.Currencies().at(preset.CurrencyChoice()), "CAD");
    EXPECT_EQ(preset.Edited().OutputAccountOFXType, "CREDIT CARD");
    EXPECT_EQ(preset.Edited().OutputCurrency, "CAD");
}

TEST_F(CSVMapper, SaveNeedsANameThatCanBeAProfile) {
    const QString placeholder = "Enter profile name here";
    const struct {
        const char* text;
        bool canSave;
    } cases[] = {
        {"", false},           {"   ", false},       {"\t\n", false},
        {"Bank A", true},      {"  Bank A  ", true}, {"Enter profile name here", false},
        {"../outside", false}, {"a/b", false},       {"a\\b", false},
        {"Mapping3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Blank names, the placeholder and names with "/", "\" or ".." are refused. Blanks around
        // a valid name are allowed because CSVMapperProfileName trims them.
        EXPECT_EQ(CSVMapperCanSave(QString::fromUtf8(c.text), placeholder), c.canSave);
    }
    EXPECT_EQ(CSVMapperProfileName("  Bank A \t"), "Bank A");
}

TEST_F(CSVMapper, RowsFollowTheLayoutRules) {
    // W = 300, box 24 high, scroll bar 16: labels 0..146, boxes from 150, 132 wide
    const TCSVMapperRowPlace first = CSVMapperRowPlace(0, 300, 24, 16);
    EXPECT_EQ(first.LabelLeft, 0);
    EXPECT_EQ(first.LabelWidth, 146);
    EXPECT_EQ(first.BoxLeft, 150);
    EXPECT_EQ(first.BoxWidth, 300 - 150 - 18); // 1.1 x 16 = 17.6
    // Rows start 10 below the top and are 32 apart, the box height plus 8: row 1 is at 42 and row
    // 25 at 10 + 25 x 32 = 810.
    EXPECT_EQ(first.Top, 10);
    EXPECT_EQ(CSVMapperRowPlace(1, 300, 24, 16).Top, 42);
    EXPECT_EQ(CSVMapperRowPlace(25, 300, 24, 16).Top, 810);
    // The rows end at the last row's bottom: 26 rows end at 810 + 24 = 834.
    EXPECT_EQ(CSVMapperRowsEnd(26, 24), 834);
    // as tall as the rows need plus 41, at most the work area
    EXPECT_EQ(CSVMapperDialogHeight(834, 1040), 875);
    EXPECT_EQ(CSVMapperDialogHeight(834, 600), 600);
    // The drop-down's row count depends on the work-area height: 21 rows for 1040 and 8 for 300.
    EXPECT_EQ(CSVMapperDropDownRows(1040, 24), 21);
    EXPECT_EQ(CSVMapperDropDownRows(300, 24), 8);
}

TEST_F(CSVMapper, PreviewShowsWhatTheEditedMappingMakesOfEachRow) {
    TCSVConfig config = Mapping(true);
    config.DateField = "Posted";
    config.AmountField = "Details"; // wrong: no amount there
    TCSVMapperPreview preview(Lines(kWithHeader), config, TListOptions{}, rules,
                              TParsedTransactionView(), reading);
    ASSERT_EQ(preview.rowCount(), 2);
    // Three result columns come first, then the four source columns, so source column 0 is at
    // index 3.
    EXPECT_EQ(preview.columnCount(), 3 + 4);
    EXPECT_EQ(preview.headerData(3, Qt::Horizontal).toString(), "Posted");
    EXPECT_EQ(preview.headerData(0, Qt::Horizontal).toString(), QString("\u2192 Date"));
    EXPECT_EQ(preview.index(1, 4).data().toString(), "SALARY");
    EXPECT_EQ(preview.Result(0).Date, "03/01/2024");
    // Details holds no number, so the amount reads as zero rather than the row failing.
    EXPECT_EQ(preview.Result(0).Amount, "0.00");

    const qsizetype accountsBefore = RegisteredAccounts().size();
    config.AmountField = "Value";
    config.NameField = "Details";
    // SetMapping rebuilds the results from the new mapping on the same preview.
    preview.SetMapping(config);
    // Amounts are formatted with a thousands separator and two decimals.
    EXPECT_EQ(preview.Result(1).Amount, "1,234.50");
    EXPECT_EQ(preview.Result(1).Payee, "SALARY");
    // Result column 2 shows the payee, now taken from Details.
    EXPECT_EQ(preview.index(0, 2).data().toString(), "SHOP A");
    // nothing stays behind: no account made for the preview's transactions
    EXPECT_EQ(RegisteredAccounts().size(), accountsBefore);
    EXPECT_EQ(accountsBefore, 0);
}

TEST_F(CSVMapper, PreviewLeavesTheDateRecogniserAndExistingAccountsAsTheyWere) {
    // '13/01/2024' proves day/month; the list's conversion had not.
    const char* text = "Date,Amount\n13/01/2024,-1.00\n02/01/2024,-2.00";
    // the account rows without account cells go to, as the preview's rows do
    TParsedTransaction listed(TParsedAccount::GetAccountLabel(QString(), QString(), QString()),
                              "a.csv");
    // Giving the listed transaction a date makes its account hold a MinDate that the preview could
    // disturb.
    listed.SetDate(45000);
    TParsedAccount* account = listed.Account();
    ASSERT_NE(account, nullptr);
    const TDate minBefore = account->MinDate();
    // Kept to show that the preview confirms no date format on the shared recogniser, even though
    // its first row could only be day/month.
    const QString confirmed = reading.Dates.ConfirmedDateFormat();
    TCSVConfig config = Mapping(true);
    config.DateField = "Date";
    config.AmountField = "Amount";
    TCSVMapperPreview preview(Lines(text), config, TListOptions{}, rules, TParsedTransactionView(),
                              reading);
    ASSERT_EQ(preview.rowCount(), 2);
    // The first source column shows the raw cell text, whatever the date reading gives.
    EXPECT_EQ(preview.index(0, TCSVMapperPreview::ResultColumns).data(), "13/01/2024");
    EXPECT_EQ(reading.Dates.ConfirmedDateFormat(), confirmed);
    // Asking for results converts the rows, so the confirmed format is checked again after that.
    EXPECT_TRUE(preview.Result(0).Converted);
    EXPECT_TRUE(preview.Result(1).Converted);
    EXPECT_EQ(reading.Dates.ConfirmedDateFormat(), confirmed);
    // The preview's rows have the same account label as the listed one, yet that account keeps its
    // one transaction and its MinDate, and no second account is registered.
    EXPECT_EQ(account->MinDate(), minBefore);
    EXPECT_EQ(account->Transactions().size(), 1);
    EXPECT_EQ(RegisteredAccounts().size(), 1);
}
