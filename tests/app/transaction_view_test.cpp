// The columns of the transaction list and the text of their cells.
#include "app/transaction_view.h"
#include "app/view_format.h"
#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace Qt::StringLiterals;

namespace {

class View : public testing::Test {
protected:
    // The US English locale set before every test makes numbers come out with "," grouping and "."
    // decimals, as in "1,234.50", and gives the month-first date "11/03/2018" under the default
    // date format.
    void SetUp() override { view.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs after every test, including one whose assertions failed, so the accounts one test
    // registers do not remain for the next.
    void TearDown() override { DestroyAllAccounts(); }
    TParsedTransactionView view;
};

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

TEST_F(View, ColumnsInOrder) {
    const QStringList expected = {
        "Row #",        "Date",
        "Amount",       "Deposit",
        "Withdrawal",   "Name (Payee/r)",
        "Memo",         "Doc/Check #",
        "Reference",    "Unique Trans. ID",
        "Currency",     "Bank ID",
        "DEBIT/CREDIT", "Account Type",
        "Account #",    "Balance",
        "Split 1",      "Split Category 1",
        "Split 2",      "Split Category 2",
        "Split 3",      "Split Category 3",
        "Split 4",      "Split Category 4",
        "Split 5",      "Split Category 5",
        "Split 6",      "Split Category 6",
        "Split 7",      "Split Category 7",
        "Split 8",      "Split Category 8",
    };
    // The header has 32 titles: 16 fixed columns, then eight amount and category pairs for split
    // parts.
    EXPECT_EQ(view.Header(), expected);
    const QStringList& right = view.RightColumns();
    for (const QString& title : expected) {
        const bool shouldBeRight = title == "Row #" || title == "Amount" || title == "Deposit" ||
                                   title == "Withdrawal" || title == "Balance" ||
                                   (title.startsWith("Split ") && !title.contains("Category"));
        EXPECT_EQ(right.contains(title), shouldBeRight) << title.toStdString();
    }
    EXPECT_TRUE(right.contains("Quantity of Shares"));
    // Of the 32 header titles, 13 are right-aligned: Row #, Amount, Deposit, Withdrawal, Balance
    // and the eight split amounts. With "Quantity of Shares", which has no header column, that
    // makes 14, so the list holds further titles not named here.
    EXPECT_EQ(right.size(), 19);
}

TEST_F(View, TitlesAreTranslatedOnceAndKept) {
    QList<int> keys;
    // The translator gets each title's key and its built-in English and returns the text to use.
    // Returning builtIn keeps the English title.
    view.SetTitleTranslator([&](int key, const QString& builtIn) {
        keys << key;
        if (key == 10426)
            return QStringLiteral("Name (payee/r)");
        return key == 10017 ? QStringLiteral("Zeile") : builtIn;
    });
    EXPECT_EQ(view.Header()[0], "Zeile");
    EXPECT_EQ(view.Header()[5], "Name (payee/r)");
    // The right-aligned list is built from the translated titles, so it holds "Zeile" and not "Row
    // #".
    EXPECT_TRUE(view.RightColumns().contains("Zeile"));
    // The translator is also asked for key 10431, which is not one of the 32 header titles checked
    // above.
    EXPECT_TRUE(keys.contains(10431));
    // A later change of language leaves the built titles as they were.
    view.SetTitleTranslator(nullptr);
    EXPECT_EQ(view.Header()[0], "Zeile");
    // Rebuilt on request, with the translator of that moment.
    view.RebuildTitles();
    EXPECT_EQ(view.Header()[0], "Row #");
    // Rebuilding replaces the translated entries of the right-aligned list as well as the header.
    EXPECT_FALSE(view.RightColumns().contains("Zeile"));
    EXPECT_TRUE(view.RightColumns().contains("Row #"));
}

TEST_F(View, RowOfATransaction) {
    auto* account = new TParsedAccount("file.csv");
    account->SetAccountID("1234");
    account->SetSubAccountID("9");
    account->SetBankID("BANK1");
    account->SetAccountRawType("Visa");
    account->SetCurrency("EUR");
    auto* t = new TParsedTransaction(account);
    t->SetRow(7);
    t->SetDate(ToTDate(QDate(2018, 11, 3), QTime(13, 0)));
    t->SetAmountOut(12.5);
    t->SetPayee("Corner Grocery");
    t->SetMemo("Card");
    t->SetCheckNum("1042");
    t->SetReference2("REF2");
    t->SetReference("UNIQUE");
    t->SetTransType("POS");
    t->SetBalance(1234.5);

    // Row fills a list it is handed, and the stale entry must be gone afterwards, so whatever the
    // list held before is dropped.
    QStringList row = {"stale"};
    view.Row(*t, false, row);
    ASSERT_EQ(row.size(), 32);
    // An outgoing 12.50 appears as -12.50 under Amount and 12.50 under Withdrawal, with Deposit
    // left empty. SetReference2 fills Reference, SetReference fills Unique Trans. ID, the
    // transaction type fills DEBIT/CREDIT and the raw account type fills Account Type. Account #
    // joins the account and sub-account IDs as "1234-9".
    EXPECT_EQ(row.mid(0, 16), QStringList({"7", "11/03/2018", "-12.50", "", "12.50",
                                           "Corner Grocery", "Card", "1042", "REF2", "UNIQUE",
                                           "EUR", "BANK1", "POS", "Visa", "1234-9", "1,234.50"}));
    // No splits: 0.00 under every split amount, nothing under the categories.
    for (int part = 0; part < 8; ++part) {
        EXPECT_EQ(row[16 + 2 * part], "0.00") << part;
        EXPECT_EQ(row[17 + 2 * part], "") << part;
    }
    // For this transaction, the one-argument form with true gives the same row as the form that
    // fills a list with false.
    EXPECT_EQ(view.Row(*t, true), row);
    for (int n = 0; n < 32; ++n)
        EXPECT_EQ(view.ColumnValue(*t, n), row[n]) << n;
    // An index past the last column or below zero gives empty text instead of failing.
    EXPECT_EQ(view.ColumnValue(*t, 32), "");
    EXPECT_EQ(view.ColumnValue(*t, -1), "");
}

TEST_F(View, SevenSplitParts) {
    TParsedTransaction parent;
    for (int i = 1; i <= 7; ++i) {
        auto* part = new TParsedTransaction();
        // The parts get -1000.0 through -7000.0 and categories Cat1 through Cat7, so part 7 should
        // show as "-7,000.00".
        part->SetSplitAmount(-i * 1000.0);
        part->SetRawCategory(QStringLiteral("Cat%1").arg(i));
        parent.AddSplitTransaction(part);
    }
    const QStringList row = view.Row(parent);
    // "Split 7" is header index 28 (16 + 2 × 6), and its category is the next column.
    const int split7 = view.Header().indexOf("Split 7");
    EXPECT_EQ(row[split7], "-7,000.00");
    EXPECT_EQ(row[split7 + 1], parent.Split()[6]->RawCategory());
    EXPECT_EQ(row[split7 + 2], "0.00"); // Split 8
    EXPECT_EQ(row[split7 + 3], "");
    // Only the parts carry amounts, so the parent's own Amount stays 0.00.
    EXPECT_EQ(row[2], "0.00"); // a parent's own amount
}

TEST_F(View, DateFormatChoices) {
    TParsedTransaction t;
    t.SetDate(ToTDate(QDate(2018, 11, 3), QTime(13, 0)));
    struct Case {
        const char* pattern;
        const char* text;
    };
    // Quoted separators are copied as they stand. Upper- or lower-case letters give the same
    // month, day and year here.
    const Case cases[] = {
        {"MM\"/\"DD\"/\"YYYY", "11/03/2018"},
        {"dd\"/\"mm\"/\"yyyy", "03/11/2018"},
        {"yyyy\"-\"mm\"-\"dd", "2018-11-03"},
        {"dd\".\"mm\".\"yyyy", "03.11.2018"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        view.SetViewDateFormat(QString::fromLatin1(c.pattern));
        EXPECT_EQ(view.ColumnValue(t, 1), QString::fromLatin1(c.text));
    }
    // A zero date shows as empty text, not as a date.
    t.SetDate(0);
    EXPECT_EQ(view.ColumnValue(t, 1), "");
}

TEST(ViewFormat, DatePatterns) {
    const TDate d = ToTDate(QDate(2018, 3, 5), QTime(14, 7, 9));
    struct Case {
        const char* pattern;
        QLocale locale;
        QString text;
    };
    // The date is Monday 5 March 2018, 14:07:09. An unquoted "/" becomes the locale's separator
    // (German "."), while a quoted one stays "/". "mm" means month, except right after an hour,
    // where it means minutes.
    const Case cases[] = {
        {"d/m/yy", kEnglish, "5/3/18"},
        {"d/m/yy", kGerman, "5.3.18"}, // "/" is the locale's separator
        {"dd'/'mm'/'yyyy", kGerman, "05/03/2018"},
        {"ddd d mmm yyyy", kEnglish, "Mon 5 Mar 2018"},
        {"dddd, mmmm d", kEnglish, "Monday, March 5"},
        {"yyyymmdd hh:nn:ss", kEnglish, "20180305 14:07:09"},
        {"h:mm", kEnglish, "14:07"}, // minutes after an hour
        {"\"day\" d", kEnglish, "day 5"},
        {"", kEnglish, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatViewDate(QString::fromLatin1(c.pattern), d, c.locale), c.text);
    }
    // A date value of 1e9 gives empty text even with a plain "yyyy" pattern.
    EXPECT_EQ(FormatViewDate("yyyy", 1e9, kEnglish), "");
}

TEST(ViewFormat, NumberPatterns) {
    struct Case {
        const char* pattern;
        double value;
        QLocale locale;
        QString text;
    };
    // ";" separates the positive and negative sections, and a third section is used for zero. The
    // negative section supplies its own sign, so -4 shows as "(4.00)". Rounding to two places
    // makes -0.001 show "0.00" with no minus, 0.125 show "0.13", and 99.999 carry over to
    // "$100.00".
    const Case cases[] = {
        {",0.00;-,0.00", 1234.5, kEnglish, "1,234.50"},
        {",0.00;-,0.00", -12.5, kEnglish, "-12.50"},
        {",0.00;-,0.00", 0, kEnglish, "0.00"},
        {",0.00;-,0.00", -0.001, kEnglish, "0.00"},
        {",0.00;-,0.00", 1234567.891, kGerman, "1.234.567,89"},
        {",0.00;-,0.00", 0.125, kEnglish, "0.13"},
        {"0.00", -3, kEnglish, "-3.00"},
        {"0.##", 2.5, kEnglish, "2.5"},
        {"#,##0", 1234567, kEnglish, "1,234,567"},
        {"0.00;(0.00);\"zero\"", -4, kEnglish, "(4.00)"},
        {"0.00;(0.00);\"zero\"", 0, kEnglish, "zero"},
        {"$,0.00", 99.999, kEnglish, "$100.00"},
        {",0.00", 1e300, kEnglish, ""}, // only its length is checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString text = FormatViewNumber(QString::fromLatin1(c.pattern), c.value, c.locale);
        // 1e300 is written out in full, so its text is too long to list and only its length is
        // checked.
        if (c.value == 1e300) {
            EXPECT_GT(text.size(), 300);
            continue;
        }
        EXPECT_EQ(text, c.text);
    }
}
