/*
 * Tests the CSV row conversion. ParseCSVRow turns one row of cells into a TParsedTransaction.
 * ParseCSVLines walks a file's lines, feeds optional row and header callbacks, converts the rows
 * and then settles the file as a whole: signs, dates read again, account date ranges and balances.
 * Accounts and securities live in global registries that one conversion fills and later ones
 * search by label, so the fixture empties them before and after every test. Each test maps only
 * the columns it needs in a TCSVConfig and checks the fields, accounts and counts the conversion
 * leaves behind.
 */
#include "reading/reading_context.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/reading_limits.h"

#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"
#include "reading/profiles/column_roles.h"
#include "reading/text/field_separator.h"

#include <QDate>

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

using namespace ledgrin;

namespace {

// Splits on '\n' alone, so empty lines stay in the list as empty strings; line-numbering tests
// count them like any other line.
QStringList linesOf(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// Gives a QDate so a converted TDate can be compared with a QDate literal such as QDate(2020, 1,
// 5).
QDate dayOf(TDate d) {
    return TDateToQDate(d);
}

class RowConversion : public ::testing::Test {
protected:
    // The format is copied into the config after ClearCSVConfig, so every test starts reading
    // dates month-first unless it sets another format and copies it again itself.
    void SetUp() override {
        context.Dates.SetPreferredDateFormat(u"M/D/Y");
        ClearSecurityRegistry();
        DestroyAllAccounts();
        ClearCSVConfig(config);
        config.CDateFormat = context.Dates.GetCurrentDateFormat();
    }
    // Accounts own the transactions convertRow handed to them, so destroying the accounts here
    // also ends those rows; orphans are freed separately with the fixture.
    void TearDown() override {
        DestroyAllAccounts();
        ClearSecurityRegistry();
    }

    // Converts `text` with `config`, appending to `list`.
    int convert(const char* text, QList<TParsedTransaction*>& list,
                const QString& label = QStringLiteral("file.csv")) {
        // ParseCSVLines takes the lines by non-const reference and may edit them, as the leading
        // blank lines in LinesAreWalkedAndFiltered show, hence this local copy. It returns the
        // number of rows converted.
        QStringList lines = linesOf(text);
        return ParseCSVLines(context, lines, config, nullptr, label, nullptr, nullptr, &list);
    }

    // One row through ParseCSVRow; the transaction is owned by its account afterwards.
    struct RowResult {
        // ParseCSVRow's answer: false when the row held nothing to convert, for example an
        // unreadable date and no amount.
        bool converted;
        // Never null after convertRow returns, and it stays valid until TearDown or the fixture's
        // end, whichever side owns it.
        TParsedTransaction* t;
    };
    RowResult convertRow(const QStringList& names, const QStringList& cells) {
        // Made on the heap so the row can outlive this call whichever side ends up owning it.
        auto t = std::make_unique<TParsedTransaction>();
        const bool ok = ParseCSVRow(context, names, cells, *t, QStringLiteral("file.csv"), config);
        // Taken before any release, so the same pointer is valid in both branches below.
        TParsedTransaction* raw = t.get();
        // ParseCSVRow decides ownership: a row it attached to an account belongs to that account,
        // and any other is kept here.
        if (raw->Account())
            t.release(); // the account owns it now
        else
            orphans.push_back(std::move(t));
        return {ok, raw};
    }

    // The reading context of the test: its conversions read one after the other.
    TReadingContext context{TDateLocale::Fallback()};
    // Cleared in SetUp; tests map columns by assigning header names to its fields.
    TCSVConfig config;
    // Rows that got no account; the fixture frees them when it is destroyed, after TearDown.
    std::vector<std::unique_ptr<TParsedTransaction>> orphans;
};

TEST_F(RowConversion, IndicatorDecidesTheSign) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.ColumnTypeField = "Type";
    const QStringList names = {"Date", "Amount", "Type"};
    struct Case {
        const char* indicator;
        const char* amount;
        double in, out;
        int type;
    };
    // Each case is an indicator cell and an amount cell, then the expected AmountIn, AmountOut and
    // TransactionType. The type is 1 for each case the indicator makes a debit, 2 for a credit,
    // and 0 with no indicator. Unknown text such as "X" lands with the credits.
    const Case cases[] = {
        {"DR", "12.50", 0, 12.5, 1}, {"CR", "12.50", 12.5, 0, 2}, {"dr", "-3", 0, 3, 1},
        {"CR", "-3", 3, 0, 2}, // a credit is money in whatever the sign
        {"475", "1", 0, 1, 1},       {"399", "1", 1, 0, 2}, // BAI codes from 400 up are debits
        {"X", "1", 1, 0, 2},         {"D", "7", 0, 7, 1},         {"Debit", "7", 0, 7, 1},
        {"", "-7", 0, 7, 0}, // no indicator: the amount's own sign
    };
    for (const Case& c : cases) {
        // Names the failing case in the output; the last case's trace is empty because its
        // indicator is.
        SCOPED_TRACE(c.indicator);
        const RowResult r = convertRow(names, {"01/05/2020", c.amount, c.indicator});
        ASSERT_TRUE(r.converted);
        EXPECT_DOUBLE_EQ(r.t->AmountIn(), c.in);
        EXPECT_DOUBLE_EQ(r.t->AmountOut(), c.out);
        EXPECT_EQ(r.t->TransactionType(), c.type);
        // TransType keeps the indicator text exactly as written, lower case and codes included.
        EXPECT_EQ(r.t->TransType(), QString::fromUtf8(c.indicator));
    }
}

TEST_F(RowConversion, AmountColumns) {
    const QStringList names = {"Date", "Debit", "Credit", "Type"};
    config.DateField = "Date";
    config.ColumnTypeField = "Type";

    // Separate columns: magnitudes, whatever their sign; an empty cell is left alone.
    config.AmountOutField = "Debit";
    config.AmountInField = "Credit";
    // The debit cell's "-5.00" becomes an AmountOut of 5, so a separate column keeps only the
    // magnitude; the empty credit cell leaves AmountIn at 0.
    RowResult r = convertRow(names, {"01/05/2020", "-5.00", "", ""});
    EXPECT_DOUBLE_EQ(r.t->AmountOut(), 5.0);
    EXPECT_DOUBLE_EQ(r.t->AmountIn(), 0.0);

    // One column named for both: a signed amount, made a debit by the indicator.
    config.AmountOutField = "Debit";
    // The two names differ only in case and both match the "Debit" header, so the column is read
    // once as a signed amount.
    config.AmountInField = "debit";
    r = convertRow(names, {"01/05/2020", "7", "", "D"});
    EXPECT_DOUBLE_EQ(r.t->AmountOut(), 7.0);
    EXPECT_DOUBLE_EQ(r.t->AmountIn(), 0.0);
    // Without an indicator the positive 7 stays money in.
    r = convertRow(names, {"01/05/2020", "7", "", ""});
    EXPECT_DOUBLE_EQ(r.t->AmountIn(), 7.0);
}

TEST_F(RowConversion, RowsWithoutDateOrAmount) {
    const QStringList names = {"Date", "Amount", "Memo"};
    config.AmountField = "Amount";
    config.MemoField = "Memo";

    // No date column: dated today.
    RowResult r = convertRow(names, {"garbage", "1.00", "x"});
    ASSERT_TRUE(r.converted);
    EXPECT_EQ(dayOf(r.t->Date()), QDate::currentDate());

    // A date column whose cell is no date, and no amount: nothing to convert.
    config.DateField = "Date";
    r = convertRow(names, {"not a date", "", "x"});
    EXPECT_FALSE(r.converted);
    // Date() of 0 is how an undated row shows.
    EXPECT_EQ(r.t->Date(), 0);
    // The same with an amount converts, undated.
    r = convertRow(names, {"not a date", "1.00", "x"});
    EXPECT_TRUE(r.converted);
    // The unreadable cell text is kept in RawDate, so the row can still be reported.
    EXPECT_EQ(r.t->RawDate(), "not a date");
}

// Rows whose date cannot be read are kept and know their line, so the user can
// be told which ones the writer dates today.
TEST_F(RowConversion, UndatedRowsKnowTheirLine) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    QList<TParsedTransaction*> list;
    ASSERT_EQ(convert("Date,Amount\n01/05/2020,1\nPending,2\n\n10/2009/09,3\n,4", list), 4);
    const struct {
        const char* raw;
        qint32 line;
    } expected[] = {{"01/05/2020", 0}, {"Pending", 3}, {"10/2009/09", 5}, {"", 6}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].raw);
        EXPECT_EQ(list[i]->RawDate(), expected[i].raw);
        EXPECT_EQ(list[i]->UndatedLine(), expected[i].line);
        // A row is undated exactly when it carries a line: dated rows keep UndatedLine at 0.
        EXPECT_EQ(list[i]->Date() == 0, expected[i].line != 0);
    }
}

TEST_F(RowConversion, MemoColumnsContinue) {
    config.DateField = "Date";
    config.MemoField = "Memo1";
    // The names Memo1, memo2 and Memo3 run on without a gap, matching case-insensitively, and
    // their cells join with single spaces: "A" + " " + "" + " " + "C" gives "A  C".
    RowResult r =
        convertRow({"Date", "Memo1", "memo2", "Memo3", "Memo5"}, {"01/05/2020", "A", "", "C", "E"});
    EXPECT_EQ(r.t->RawMemo(), "A  C"); // Memo2 is empty but still joins; Memo5 does not follow
    EXPECT_EQ(r.t->Memo(), "A  C");

    // With a memo column outside the Memo series nothing continues: Field2's cell is not appended,
    // though it is the next column.
    config.MemoField = "Field1";
    r = convertRow({"Field1", "Field2"}, {"A", "01/05/2020"});
    EXPECT_EQ(r.t->RawMemo(), "A");
}

TEST_F(RowConversion, CheckNumbers) {
    const QStringList names = {"Date", "Check", "Name", "Memo"};
    config.DateField = "Date";
    config.CheckField = "Check";
    config.NameField = "Name";
    config.MemoField = "Memo";
    struct Case {
        const char *check, *name, *memo, *expected;
    };
    // The check cell is asked first, then the name, then the memo. A cell of "0" or "N/A" counts
    // as no number. A leading apostrophe or surrounding quotes are dropped, so "'1234" gives
    // "1234", and a "CHECK" or "CHQ" prefix yields the digits after it.
    const Case cases[] = {
        {"0", "", "", ""},
        {"'1234", "", "", "1234"},
        {"\"77\"", "", "", "77"},
        {"CHECK 88", "", "", "88"},
        {"", "CHECK #1055 ACME", "", "1055"},
        {"N/A", "CHQ 9", "", "9"},
        {"", "ACME", "CHECK 31", "31"}, // the memo is asked last
        {"12", "CHECK 99", "CHECK 31", "12"},
        // The same text in name and memo is searched once; the answer stands.
        {"", "CHECK 45 ACME", "CHECK 45 ACME", "45"},
        {"N/A", "ACME", "ACME", ""}, // 'N/A' is no check number
        {"N/A", "", "", ""},
        {"N/A", "ACME", "ACME CHECK 46", "46"},
        {"N/A", "", "CHECK 47", "47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.check << " | " << c.name << " | " << c.memo);
        const RowResult r = convertRow(names, {"01/05/2020", c.check, c.name, c.memo});
        EXPECT_EQ(r.t->CheckNum(), QString::fromUtf8(c.expected));
    }
}

TEST_F(RowConversion, AccountsAndCurrency) {
    const QStringList names = {"Date", "Amount", "Account", "Number", "Currency", "Type"};
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.AccountField = "Account";
    config.AccountIDField = "Number";
    config.CurrencyField = "Currency";
    config.AccountTypeField = "Type";
    struct Case {
        const char *account, *number, *currency, *type;
        const char *label, *expectedCurrency;
        quint8 accountType;
    };
    // The label joins the account and number cells with ':' when both are given, and is "Default"
    // when neither is. Among these cases only the three-letter "EUR" survives as a currency; "978"
    // and "EURO" leave it empty. FileName is the label passed to the conversion.
    const Case cases[] = {
        {"Visa", "1234", "EUR", "", "Visa:1234", "EUR", 2},
        {"Main", "", "978", "", "Main", "", 0}, // a number is no currency
        {"Main", "", "EURO", "SAVINGS", "Main", "", 8},
        {"", "", "", "", "Default", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RowResult r =
            convertRow(names, {"01/05/2020", "1", c.account, c.number, c.currency, c.type});
        ASSERT_NE(r.t->Account(), nullptr);
        EXPECT_EQ(r.t->Account()->AccountLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(r.t->Account()->Currency(), QString::fromUtf8(c.expectedCurrency));
        EXPECT_EQ(r.t->Account()->AccountType(), c.accountType);
        EXPECT_EQ(r.t->Account()->FileName(), "file.csv");
    }
    // Rows with the same label share the account, across files.
    const RowResult a = convertRow(names, {"01/05/2020", "1", "Visa", "1234", "", ""});
    QList<TParsedTransaction*> list;
    // With every account column unmapped, rows of the second file carry no account cells and fall
    // into the "Default" account the last case created.
    config.AccountField.clear();
    config.AccountIDField.clear();
    config.AccountTypeField.clear();
    config.CurrencyField.clear();
    convert("Date,Amount\n01/05/2020,1", list, "other.csv");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->Account()->AccountLabel(), "Default");
    EXPECT_EQ(a.t->Account(), FindAccountByLabel("Visa:1234"));
}

// A file reuses the account of the row before when its account cells repeat;
// row by row through ParseCSVRow (which never does) every row must find the
// same account, and every account must end with the same values. Random runs
// of rows from a few account cell sets, some sharing a label ('Main' with two
// types), some naming no account at all.
TEST_F(RowConversion, RepeatedAccountCellsFindTheSameAccount) {
    const QStringList names = {"Date", "Amount", "Bank", "Account", "Number", "Currency", "Type"};
    // Header and separator matter only to ParseCSVLines, which reads the header line itself;
    // convertRow gets the names directly.
    config.CHasHeader = true;
    config.CFieldSeparator = u',';
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.BankIDField = "Bank";
    config.AccountField = "Account";
    config.AccountIDField = "Number";
    config.CurrencyField = "Currency";
    config.AccountTypeField = "Type";
    // Seven cell sets: the label Main with two types, two currencies on one label, a set with no
    // account cells, and sets with only some cells.
    const QStringList cellSets = {
        "B1,Visa,1234,EUR,CREDIT CARD",
        "B1,Visa,1234,USD,CREDIT CARD",
        "B2,Main,,EUR,CHECKING",
        "B2,Main,,EUR,SAVINGS",
        ",,,,",
        ",Main,,,",
        "B1,,1234,,",
    };
    using TAccountValues = std::array<QString, 5>;
    // The account type is turned into text so all compared values fit in one array of strings.
    const auto valuesOf = [](const TParsedAccount* a) {
        return TAccountValues{a->AccountLabel(), a->BankID(), a->Currency(), a->AccountRawType(),
                              QString::number(a->AccountType())};
    };
    // A fixed seed makes every run repeat exactly, so a failing run can be traced again from its
    // index.
    std::mt19937 random(61);
    for (int run = 0; run < 200; ++run) {
        QStringList rows;
        // Each run writes 1 to 30 groups, and each group repeats one cell set 1 to 4 times in a
        // row. Repeated account cells are therefore common.
        for (int i = int(random() % 30); i >= 0; --i) {
            const QString& cells = cellSets.at(qsizetype(random() % cellSets.size()));
            for (int repeat = int(random() % 4); repeat >= 0; --repeat)
                rows.append("01/05/2020,1," + cells);
        }
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << rows.join(" | ").toStdString());

        // First pass: the whole file through ParseCSVLines, with its own reading context so every
        // run starts from the same date state.
        DestroyAllAccounts();
        QStringList lines = QStringList{names.join(',')} + rows;
        QList<TParsedTransaction*> list;
        TReadingContext context{TDateLocale::Fallback()};
        ParseCSVLines(context, lines, config, nullptr, "file.csv", nullptr, nullptr, &list);
        ASSERT_EQ(list.size(), rows.size());
        std::vector<qsizetype> fileAccounts;
        // Accounts are recorded as positions in RegisteredAccounts, not pointers, because the
        // registry is emptied between passes and pointers of the two passes could never match.
        for (const TParsedTransaction* t : list)
            fileAccounts.push_back(RegisteredAccounts().indexOf(t->Account()));
        std::vector<TAccountValues> fileValues;
        for (const TParsedAccount* a : RegisteredAccounts())
            fileValues.push_back(valuesOf(a));

        DestroyAllAccounts();
        std::vector<qsizetype> rowAccounts;
        for (const QString& row : rows)
            rowAccounts.push_back(
                RegisteredAccounts().indexOf(convertRow(names, row.split(',')).t->Account()));
        std::vector<TAccountValues> rowValues;
        for (const TParsedAccount* a : RegisteredAccounts())
            rowValues.push_back(valuesOf(a));

        // Equal position lists mean both passes created accounts in the same order and gave every
        // row the same one.
        ASSERT_EQ(fileAccounts, rowAccounts);
        ASSERT_EQ(fileValues, rowValues);
    }
}

TEST_F(RowConversion, SplitsInvestmentsAndTexts) {
    const QStringList names = {"Date", "Amount", "Gross", "Fee", "Name", "Category", "Tags"};
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.Split1Field = "Gross";
    config.Split2Field = "Fee";
    config.NameField = "Name";
    config.CategoryField = "Category";
    config.TagField = "Tags";
    // Each split column becomes one part, numbered 1 and 2 in column order and named after its
    // column header. Only the first part carries the date, and every part copies the name. The
    // tags "a, b" are appended to the category, so "Sales" becomes "Sales /a /b".
    RowResult r =
        convertRow(names, {"01/05/2020", "9.50", "10.00", "-0.50", "ACME", "Sales", "a, b"});
    ASSERT_EQ(r.t->Split().size(), 2);
    const TParsedTransaction* gross = r.t->Split()[0];
    const TParsedTransaction* fee = r.t->Split()[1];
    EXPECT_EQ(gross->Category(), 1);
    EXPECT_EQ(fee->Category(), 2);
    EXPECT_EQ(gross->RawJustCategory(), "Gross");
    EXPECT_EQ(fee->RawJustCategory(), "Fee");
    EXPECT_DOUBLE_EQ(gross->SplitAmount(), 10.0);
    EXPECT_DOUBLE_EQ(fee->SplitAmount(), -0.5);
    EXPECT_EQ(dayOf(gross->Date()), QDate(2020, 1, 5));
    EXPECT_EQ(fee->Date(), 0); // only the first part is dated
    EXPECT_EQ(fee->RawName(), "ACME");
    EXPECT_EQ(r.t->RawCategory(), "Sales /a /b");

    // Second half: investment columns, with the config cleared so none of the split or text
    // columns above remain mapped.
    ClearCSVConfig(config);
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.PriceField = "Price";
    config.MemoField = "Memo";
    config.InvestmentActionField = "Action";
    config.QuantityField = "Qty";
    const QStringList investNames = {"Date", "Amount", "Price", "Memo", "Action", "Qty"};
    struct Case {
        const char *amount, *price, *memo, *action, *qty;
        const char *security, *expectedAction;
        double quantity;
    };
    // The memo text before " CL A " names the security, so "ACME CORP CL A COMMON" gives "ACME
    // CORP". "Sold" and "Bought" become SELL and BUY, and the first case comes out SELL with no
    // action cell. A quantity keeps only its magnitude (-4 gives 4), and every case must end with
    // a non-negative price, "-10" included.
    const Case cases[] = {
        {"-100", "10", "ACME CORP CL A COMMON", "", "", "ACME CORP", "SELL", 0},
        {"100", "10", "Acme Wash Sale adj", "Sold", "-4", "ACME", "SELL", 4},
        {"100", "-10", "Fund purchase", "Bought", "", "", "BUY", 0},
        {"100", "10", "ACME CL A", "", "", "", "", 0}, // the mark needs its trailing space
        {"100", "", "X CL A Y", "", "", "", "", 0},    // no price and no quantity: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        const RowResult ir =
            convertRow(investNames, {"01/05/2020", c.amount, c.price, c.memo, c.action, c.qty});
        EXPECT_EQ(ir.t->SecurityName(), QString::fromUtf8(c.security));
        EXPECT_EQ(ir.t->InvestmentAction(), QString::fromUtf8(c.expectedAction));
        EXPECT_DOUBLE_EQ(ir.t->Quantity(), c.quantity);
        EXPECT_GE(ir.t->Price(), 0);
    }
}

TEST_F(RowConversion, TextColumnsAreCopiedIntoTheirOwnField) {
    using Getter = const QString& (TParsedTransaction::*)() const;
    struct Case {
        TColumnRole role;
        Getter field;
    };
    const Case cases[] = {
        {TColumnRole::Class, &TParsedTransaction::RawClass},
        {TColumnRole::ParentClass, &TParsedTransaction::ParentClass},
        {TColumnRole::IIFType, &TParsedTransaction::IIFType},
        {TColumnRole::InvItem, &TParsedTransaction::InvItem},
        {TColumnRole::Address, &TParsedTransaction::Address},
        {TColumnRole::Cleared, &TParsedTransaction::Cleared},
        {TColumnRole::Reimbursed, &TParsedTransaction::Reimbursed},
        {TColumnRole::InvestmentAction, &TParsedTransaction::InvestmentAction},
    };
    const QStringList names = {"Date", "Amount", "Extra"};
    for (const Case& c : cases) {
        SCOPED_TRACE(ColumnRoleRow(c.role).ProfileKey);
        // Cleared for each case, so exactly one role maps the Extra column.
        ClearCSVConfig(config);
        config.DateField = "Date";
        config.AmountField = "Amount";
        // RoleField yields the writable config field of a role, so one loop can map any of them.
        RoleField(config, c.role) = "Extra";
        const RowResult r = convertRow(names, {"01/05/2020", "1", "Main Street 4"});
        ASSERT_TRUE(r.converted);
        EXPECT_EQ((r.t->*c.field)(), "Main Street 4");
        // Only its own field: the other text fields stay empty.
        for (const Case& other : cases) {
            if (other.role != c.role) {
                EXPECT_EQ((r.t->*other.field)(), "") << ColumnRoleRow(other.role).ProfileKey;
            }
        }
    }
}

// A column the profile gives a role that rows do not read (NOTES, ENTRY, ...) is
// still a mapped column: it is never taken as the memo of a row without one.
TEST_F(RowConversion, ColumnsOfRolesRowsDoNotReadStayOutOfTheRow) {
    const QStringList names = {"Date", "Amount", "Extra"};
    const QStringList cells = {"01/05/2020", "1", "Quarterly fee"};
    config.DateField = "Date";
    config.AmountField = "Amount";
    // Baseline: while Extra is unmapped its text becomes the memo. Each role below must stop
    // exactly this.
    ASSERT_EQ(convertRow(names, cells).t->RawMemo(), "Quarterly fee"); // unmapped: the memo

    int unread = 0;
    for (const TColumnRoleRow& row : ColumnRoles()) {
        // Only roles rows do not read and that take part in recognition (order not negative) are
        // checked.
        if (row.ReadByRows || row.RecognitionOrder < 0)
            continue;
        ++unread;
        SCOPED_TRACE(row.ProfileKey);
        ClearCSVConfig(config);
        config.DateField = "Date";
        config.AmountField = "Amount";
        // row.Field points to a TCSVConfig member, applied to this config with .*.
        config.*row.Field = "Extra";
        const RowResult r = convertRow(names, cells);
        ASSERT_TRUE(r.converted);
        EXPECT_EQ(r.t->RawMemo(), "");
        EXPECT_EQ(r.t->RawName(), "");
        EXPECT_DOUBLE_EQ(r.t->Amount(), 1.0);
    }
    // Pins how many roles the loop checked, so adding a role to ColumnRoles or dropping one
    // changes the count.
    EXPECT_EQ(unread, 10); // MEMO2, NAMETYPE, ENTRY, ..., PARENTACCOUNTTYPE
}

TEST_F(RowConversion, SecurityColumnsRegister) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.SecurityNameField = "Security";
    config.TickerField = "Ticker";
    const QStringList names = {"Date", "Amount", "Security", "Ticker"};
    const RowResult a = convertRow(names, {"01/05/2020", "1", "Acme Fund", "ACM"});
    // Same security name in another case and with a trailing space, and no ticker. It is matched
    // to the first row's security, gets its ID, takes its ticker "ACM", and has the type
    // "INTERNAL".
    const RowResult b = convertRow(names, {"01/06/2020", "1", "ACME FUND ", ""});
    EXPECT_EQ(a.t->SecurityID(), "1");
    EXPECT_EQ(b.t->SecurityID(), "1");
    EXPECT_EQ(b.t->SecurityType(), "INTERNAL");
    EXPECT_EQ(b.t->Ticker(), "ACM");
}

TEST_F(RowConversion, LinesAreWalkedAndFiltered) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.MemoField = "Memo";
    config.QuantityField = "Qty";
    // Two blank lines come before the header. After it, rows are numbered from 1: Coffee 1,
    // "Statement continued" 2, ",,," 3, then 4 to 7 for the balance rows, the total and the
    // salary.
    QStringList lines = linesOf("\n"
                                "  \n"
                                "Date,Memo,Amount,Qty\n"
                                "01/05/2020,Coffee,-3.50,\n"
                                "Statement continued\n" // no separator: skipped
                                ",,,\n"                 // only empty cells: skipped
                                ",Opening balance,,5\n" // balance row without date and amount
                                "01/06/2020,Opening balance,,\n"
                                "01/07/2020,Total: so far,1.00,\n"
                                "01/08/2020,Salary,100,");
    QStringList names;
    QStringList header;
    QList<unsigned> visited;
    QList<TParsedTransaction*> list;
    const int count = ParseCSVLines(
        context, lines, config, &names, "file.csv",
        [&](unsigned row, const QStringList&, const TLineCells& cells, const TCSVConfig&,
            const QString& label) {
            EXPECT_EQ(label, "file.csv");
            EXPECT_GE(cells.size(), 4);
            if (visited.isEmpty()) { // the cells, padded to the columns
                EXPECT_EQ(cells.ToStringList(), QStringList({"01/05/2020", "Coffee", "-3.50", ""}));
            }
            visited.append(row);
            return false;
        },
        [&](const QStringList& h) { header = h; }, &list);
    EXPECT_EQ(lines.first(), "Date,Memo,Amount,Qty"); // leading blank lines removed
    EXPECT_EQ(names, QStringList({"Date", "Memo", "Amount", "Qty"}));
    EXPECT_EQ(header, names);
    // Rows 2 and 3 never reach the callback: the skipped lines.
    EXPECT_EQ(visited, QList<unsigned>({1, 4, 5, 6, 7}));
    // Of the two "Opening balance" rows only one is converted, leaving four.
    ASSERT_EQ(count, 4);
    ASSERT_EQ(list.size(), 4);
    const char* memos[] = {"Coffee", "Opening balance", "Total: so far", "Salary"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i]->RawMemo(), memos[i]);
        // Row() numbers converted rows 1 to 4 in order, not by line.
        EXPECT_EQ(list[i]->Row(), i + 1);
    }
}

TEST_F(RowConversion, ClosingTotalLine) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.MemoField = "Memo";
    config.StartLine = 3;
    const char* withTotalLast = "Bank\n"
                                "Account 1\n"
                                "Date,Memo,Amount\n"
                                "01/05/2020,Coffee,-3.50\n"
                                "Total:,,123.45";
    QList<TParsedTransaction*> list;
    // The closing "Total:" line after the rows is dropped: only Coffee counts.
    EXPECT_EQ(convert(withTotalLast, list), 1);

    // The same line inside the file is an ordinary row (dated today: no date cell).
    config.DateField.clear();
    list.clear();
    EXPECT_EQ(
        convert("Bank\nAccount 1\nDate,Memo,Amount\nTotal:,,123.45\n01/05/2020,Coffee,-3.50", list),
        2);
    // With the header on line 1 the last line is converted too.
    config.StartLine = 1;
    list.clear();
    EXPECT_EQ(convert("Date,Memo,Amount\n01/05/2020,Coffee,-3.50\nTotal:,,123.45", list), 2);
}

TEST_F(RowConversion, CreditOnlyIndicatorMakesTheRestDebits) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.ColumnTypeField = "Type";
    QList<TParsedTransaction*> list;
    // Only credits are marked, so unmarked rows flip sign as debits: 4 becomes -4 and -2 becomes
    // 2, while the CR row keeps 10.
    ASSERT_EQ(convert("Date,Amount,Type\n01/05/2020,10,CR\n01/06/2020,4,\n01/07/2020,-2,", list),
              3);
    EXPECT_DOUBLE_EQ(list[0]->Amount(), 10);
    EXPECT_DOUBLE_EQ(list[1]->Amount(), -4);
    EXPECT_DOUBLE_EQ(list[2]->Amount(), 2);

    // A file that marks debits too keeps its unmarked rows as they are.
    list.clear();
    ASSERT_EQ(convert("Date,Amount,Type\n01/05/2020,10,CR\n01/06/2020,4,DR\n01/07/2020,5,", list),
              3);
    EXPECT_DOUBLE_EQ(list[2]->Amount(), 5);
}

TEST_F(RowConversion, DatesAreReadAgainWhenTheDataProveTheOrder) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    QList<TParsedTransaction*> list;
    // "13/05/2020" cannot be month-first, so the whole file is read day-first again: "01/05/2020"
    // becomes 1 May.
    ASSERT_EQ(convert("Date,Amount\n01/05/2020,1\n13/05/2020,2", list), 2);
    EXPECT_EQ(dayOf(list[0]->Date()), QDate(2020, 5, 1));
    EXPECT_EQ(dayOf(list[1]->Date()), QDate(2020, 5, 13));
    // The new order is kept in the fixture's context, so later conversions in the test read
    // day-first.
    EXPECT_EQ(context.Dates.PreferredDateFormat(), "d/m/y");
}

// Guards the statement's date range: it used to keep the first, month-first
// reading (2023-01-12 to 2024-12-01 here), since setting a date only widened it.
TEST_F(RowConversion, DateRangeFollowsTheDatesReadAgain) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    QList<TParsedTransaction*> list;
    // Day-first gives 12 Jan 2024, 1 Dec 2023 and 15 Jan 2024, so the range must run from the
    // second row to the third.
    ASSERT_EQ(convert("Date,Amount\n12/01/2024,-5\n01/12/2023,-1\n15/01/2024,2", list), 3);
    EXPECT_EQ(dayOf(list[0]->Date()), QDate(2024, 1, 12));
    const TParsedAccount* account = list[0]->Account();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(dayOf(account->MinDate()), QDate(2023, 12, 1));
    EXPECT_EQ(dayOf(account->MaxDate()), QDate(2024, 1, 15));
}

// Guards the ledger balance: a file with a running balance used to give every
// statement a balance of 0.00.
TEST_F(RowConversion, AccountBalanceIsThatOfTheLatestRow) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.BalanceField = "Balance";
    struct Case {
        const char* name;
        const char* text;
        double balance;
    };
    // Both orders must give 94, the row written "-3,94", which lies last in the first file and
    // first in the second. A row whose balance cell is empty gives no balance. "0.00" is a real
    // balance of 0.
    const Case cases[] = {
        {"oldest first",
         "Date,Amount,Balance\n03/01/2024,-1,99\n03/02/2024,-2,97\n"
         "03/02/2024,-3,94",
         94},
        {"newest first",
         "Date,Amount,Balance\n03/02/2024,-3,94\n03/02/2024,-2,97\n"
         "03/01/2024,-1,99",
         94},
        {"pending row without balance",
         "Date,Amount,Balance\n03/01/2024,-1,99\n"
         "03/03/2024,-5,\n",
         99},
        {"an emptied account", "Date,Amount,Balance\n03/01/2024,-1,99\n03/02/2024,-99,0.00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyAllAccounts();
        QList<TParsedTransaction*> list;
        ASSERT_GT(convert(c.text, list), 0);
        EXPECT_DOUBLE_EQ(list[0]->Account()->Balance(), c.balance);
    }
    // without a balance column there is none to take
    config.BalanceField.clear();
    DestroyAllAccounts();
    QList<TParsedTransaction*> list;
    ASSERT_EQ(convert("Date,Amount,Balance\n03/01/2024,-1,99", list), 1);
    EXPECT_DOUBLE_EQ(list[0]->Account()->Balance(), 0);
}

// Guards the date column against time stamps in other columns: one used to switch
// dots off as date separators, losing every later date written '03.04.18', and to
// re-read the others year-first.
TEST_F(RowConversion, OtherColumnsDoNotChangeHowDatesAreRead) {
    // Set the same way SetUp does it, replacing the month-first default with day-first for this
    // test.
    context.Dates.SetPreferredDateFormat(u"D/M/Y");
    config.CDateFormat = context.Dates.GetCurrentDateFormat();
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.MemoField = "Memo";
    // Semicolons separate fields, so the decimal commas in "-62,59" stay inside one cell.
    config.CFieldSeparator = u';';
    QList<TParsedTransaction*> list;
    ASSERT_EQ(convert("Date;Memo;Extra;Amount\n"
                      "29.03.18;Card;2018-03-30T17:47:21 Karte1;-62,59\n"
                      "03.04.18;Rent;2018-03-30T17:47:21;-500,00",
                      list),
              2);
    EXPECT_EQ(dayOf(list[0]->Date()), QDate(2018, 3, 29));
    EXPECT_EQ(dayOf(list[1]->Date()), QDate(2018, 4, 3));
    EXPECT_EQ(context.Dates.PreferredDateFormat(), "d/m/y");
}

// Guards the settling steps against reaching into files loaded earlier: a second
// file used to negate the first file's amounts and re-read its dates.
TEST_F(RowConversion, SettlingLeavesEarlierFilesAlone) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    config.ColumnTypeField = "Type";
    QList<TParsedTransaction*> list;
    ASSERT_EQ(convert("Date,Amount,Type\n01/05/2020,4,\n02/03/2020,-6,", list, "first.csv"), 2);
    EXPECT_EQ(dayOf(list[0]->Date()), QDate(2020, 1, 5));

    // Copied again from the context before the second file, as SetUp did before the first.
    config.CDateFormat = context.Dates.GetCurrentDateFormat();
    // The second file marks only credits and holds "13/05/2020", so settling flips its unmarked 3
    // and reads it day-first. The checks below show none of this touches the first file's rows.
    ASSERT_EQ(convert("Date,Amount,Type\n13/05/2020,10,CR\n14/05/2020,3,", list, "second.csv"), 2);
    ASSERT_EQ(list.size(), 4);
    // The first file: signs and month-first dates as they were.
    EXPECT_DOUBLE_EQ(list[0]->Amount(), 4);
    EXPECT_DOUBLE_EQ(list[1]->Amount(), -6);
    EXPECT_EQ(dayOf(list[0]->Date()), QDate(2020, 1, 5));
    EXPECT_EQ(dayOf(list[1]->Date()), QDate(2020, 2, 3));
    // The second file: settled within itself.
    EXPECT_DOUBLE_EQ(list[2]->Amount(), 10);
    EXPECT_DOUBLE_EQ(list[3]->Amount(), -3);
    EXPECT_EQ(dayOf(list[3]->Date()), QDate(2020, 5, 14));
    // Row() keeps counting over the shared list: the second file's second row is the fourth.
    EXPECT_EQ(list[3]->Row(), 4);
}

TEST_F(RowConversion, WithoutTransactionListOnlyCallbacksRun) {
    config.DateField = "Date";
    config.AmountField = "Amount";
    QStringList lines = linesOf("Date,Amount\n01/05/2020,1\n01/06/2020,2");
    int rows = 0;
    const int count = ParseCSVLines(
        context, lines, config, nullptr, "preview",
        [&](unsigned, const QStringList&, const TLineCells&, const TCSVConfig&, const QString&) {
            ++rows;
            return false;
        },
        nullptr, nullptr);
    // Without a list nothing is converted or registered, yet the row callback still ran for both
    // rows.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(RegisteredAccounts().isEmpty());
}

TEST_F(RowConversion, SetSignedAmount) {
    TParsedTransaction t;
    SetSignedAmount(t, -4);
    EXPECT_DOUBLE_EQ(t.AmountOut(), 4);
    EXPECT_DOUBLE_EQ(t.AmountIn(), 0);
    SetSignedAmount(t, 0);
    EXPECT_DOUBLE_EQ(t.AmountOut(), 0);
    EXPECT_DOUBLE_EQ(t.AmountIn(), 0);
    // A zero still counts as an amount that was set.
    EXPECT_TRUE(t.HasAmount());
}

// Setting both amounts at once must leave what the two plain steps leave (out,
// then in), signs of zero and NaN included, on a fresh row and on one that held
// an amount already.
TEST_F(RowConversion, SignedAmountAgreesWithSettingOutThenIn) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    const double values[] = {12.5, -4.85, 0.0,  -0.0, 1e-300, -999999999999.99,
                             kInf, -kInf, kNaN, -kNaN};
    const double before[] = {0.0, 7.25, -3.5, -0.0};
    // Any two NaNs count as equal, and 0.0 and -0.0 are told apart by their sign bit, which ==
    // alone would not do.
    const auto same = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    };
    for (const double earlier : before) {
        for (const double value : values) {
            SCOPED_TRACE(testing::Message() << "earlier " << earlier << ", value " << value
                                            << (std::signbit(value) ? " (sign set)" : ""));
            TParsedTransaction fast, plain;
            // Both start from the same earlier amount, so whatever state it left, such as a
            // previous amount or the touched flag, is the same on both.
            SetSignedAmount(fast, earlier);
            SetSignedAmount(plain, earlier);
            SetSignedAmount(fast, value);
            // -0.0 < 0 and NaN < 0 are both false, so -0.0 and both NaNs take the else branch and
            // reach SetAmountIn with their sign bit intact.
            if (value < 0) {
                plain.SetAmountOut(-value);
                plain.SetAmountIn(0);
            } else {
                plain.SetAmountOut(0);
                plain.SetAmountIn(value);
            }
            EXPECT_TRUE(same(fast.AmountIn(), plain.AmountIn()))
                << fast.AmountIn() << " vs " << plain.AmountIn();
            EXPECT_TRUE(same(fast.AmountOut(), plain.AmountOut()))
                << fast.AmountOut() << " vs " << plain.AmountOut();
            EXPECT_TRUE(same(fast.Amount(), plain.Amount()))
                << fast.Amount() << " vs " << plain.Amount();
            EXPECT_EQ(fast.HasAmount(), plain.HasAmount());
            EXPECT_EQ(fast.IsTouched(), plain.IsTouched());
        }
    }
}

} // namespace

TEST_F(RowConversion, ReadsColumnsUpToTheStatementColumnLimit) {
    // The amount stands in the last column of the limit, or just past it.
    for (qsizetype amountColumn : {kMaxStatementColumns, kMaxStatementColumns + 1}) {
        SCOPED_TRACE(amountColumn);
        QStringList header{"Date"}, row{"01/05/2020"};
        // Columns 2 up to amountColumn - 1 are empty fillers, so Date is column 1 and Amount is
        // column amountColumn.
        for (qsizetype c = 2; c < amountColumn; ++c) {
            header.append(QStringLiteral("x%1").arg(c));
            row.append(QString());
        }
        header.append(QStringLiteral("Amount"));
        row.append(QStringLiteral("12.50"));
        config.DateField = "Date";
        config.AmountField = "Amount";
        QStringList lines{header.join(u','), row.join(u',')};
        QStringList names;
        QList<TParsedTransaction*> list;
        ParseCSVLines(context, lines, config, &names, "file.csv", nullptr, nullptr, &list);
        // The names read from the header are cut at the limit.
        EXPECT_EQ(names.size(), std::min(amountColumn, kMaxStatementColumns));
        // Past the limit the amount column is not read, so every converted row keeps an amount of
        // 0.
        const double expected = amountColumn <= kMaxStatementColumns ? 12.5 : 0;
        for (const TParsedTransaction* t : list)
            EXPECT_EQ(t->Amount(), expected);
    }
}
