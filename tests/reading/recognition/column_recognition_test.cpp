/*
 * Pins down how column recognition turns the lines of a CSV statement into a TCSVConfig profile:
 * which line heads the file, which separator splits it, and which column takes the date, amount,
 * memo and other roles. Most tests pass a whole text to the fixture's detect call. Others call
 * single steps directly: MatchHeaderColumns on a header line, FindHeaderLine and
 * LooksLikeHeaderLine on raw lines, GetRowSignature on cells, and GuessColumnsFromData and
 * DetectCSVStructure on line lists. Every test uses the fixture's reading context, built for
 * month-first dates, and only one test switches on ParseAsIs in it.
 */
#include "reading/recognition/column_recognition.h"

#include "column_detection_fixture.h"
#include "reading/text/field_separator.h"
#include "reading/text/reading_limits.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <string>

using namespace ledgrin;
using ledgrin::test::linesOf;

namespace {

class ColumnRecognition : public test::ColumnDetectionTest {
protected:
    // Month-first order for every test here; HeaderGivesTheRoles reads it back as the profile's
    // date format m/d/y.
    ColumnRecognition() : ColumnDetectionTest(u"M/D/Y") {}
};

TEST_F(ColumnRecognition, HeaderGivesTheRoles) {
    // With a header, each role is named by its header text. StartLine is the header's line counted
    // from 1, and this fully matched header lets the profile skip review.
    TCSVConfig c = detect("Date,Description,Amount,Balance\n"
                          "01/05/2020,Coffee,-3.50,96.50\n"
                          "01/06/2020,Salary,100.00,196.50");
    EXPECT_EQ(c.CFieldSeparator, u',');
    EXPECT_EQ(c.StartLine, 1);
    EXPECT_TRUE(c.CHasHeader);
    EXPECT_EQ(c.DateField, "Date");
    EXPECT_EQ(c.MemoField, "Description");
    EXPECT_EQ(c.AmountField, "Amount");
    EXPECT_EQ(c.BalanceField, "Balance");
    EXPECT_TRUE(c.ReadyWithoutReview);
    EXPECT_EQ(c.CDateFormat, "m/d/y");

    // Semicolon separator with comma decimals. Debit and Credit become the out and in columns,
    // which leaves the single AmountField empty, and Payee fills NameField rather than the memo.
    c = detect("Posting Date;Payee;Debit;Credit\n01/05/2020;ACME;3,50;\n01/06/2020;Work;;100,00");
    EXPECT_EQ(c.CFieldSeparator, u';');
    EXPECT_EQ(c.DateField, "Posting Date");
    EXPECT_EQ(c.NameField, "Payee");
    EXPECT_EQ(c.AmountOutField, "Debit");
    EXPECT_EQ(c.AmountInField, "Credit");
    EXPECT_TRUE(c.AmountField.isEmpty());
}

// MatchHeaderColumns sees a header line with no data rows under it, so every role in these cases
// comes from the header words alone.
TEST_F(ColumnRecognition, MatchHeaderColumns) {
    struct Case {
        const char* header;
        const char *date, *amount, *in, *out, *check, *memo, *indicator;
    };
    const Case cases[] = {
        // A lone debit column holds the amounts.
        {"Date,Details,Withdrawals", "Date", "Withdrawals", "", "", "", "Details", ""},
        // Account Number is never the check column.
        {"Check Number,Account Number,Date,Amount", "Date", "Amount", "", "", "Check Number", "",
         ""},
        {"Account Number,Check Number,Date,Amount", "Date", "Amount", "", "", "Check Number", "",
         ""},
        // A header holding AMOUNT is never the date column.
        {"Transaction Date Amount,Memo,Value Date", "Value Date", "Transaction Date Amount", "", "",
         "", "Memo", ""},
        // An exact header beats a loose one further left.
        {"Date of posting,Date,Amount", "Date", "Amount", "", "", "", "", ""},
        // Columns such as Debit Card No. never get a role.
        {"Debit Card No.,Date,Amount,Type", "Date", "Amount", "", "", "", "", "Type"},
        {"Date,Money In,Money Out,Text", "Date", "", "Money In", "Money Out", "", "Text", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        TCSVConfig config;
        // Each case starts from a cleared profile, so a role set by an earlier header cannot
        // satisfy a later expectation.
        ClearCSVConfig(config);
        MatchHeaderColumns(context, linesOf(c.header), config);
        EXPECT_EQ(config.DateField, c.date);
        EXPECT_EQ(config.AmountField, c.amount);
        EXPECT_EQ(config.AmountInField, c.in);
        EXPECT_EQ(config.AmountOutField, c.out);
        EXPECT_EQ(config.CheckField, c.check);
        EXPECT_EQ(config.MemoField, c.memo);
        EXPECT_EQ(config.ColumnTypeField, c.indicator);
    }

    // Gross and Fee become split columns only together.
    TCSVConfig config;
    ClearCSVConfig(config);
    // Gross together with Fee fills both split fields and leaves Net as the plain amount.
    // Currency, Reference ID and Cleared each get their own field.
    MatchHeaderColumns(context, linesOf("Date,Gross,Fee,Net,Currency,Reference ID,Cleared"),
                       config);
    EXPECT_EQ(config.Split1Field, "Gross");
    EXPECT_EQ(config.Split2Field, "Fee");
    EXPECT_EQ(config.AmountField, "Net");
    EXPECT_EQ(config.CurrencyField, "Currency");
    EXPECT_EQ(config.ReferenceField, "Reference ID");
    EXPECT_EQ(config.ClearedField, "Cleared");
    // Cleared again so Split1Field from the first header cannot remain. Otherwise it would hide
    // whether Gross beside Amount, without Fee, leaves the split empty.
    ClearCSVConfig(config);
    MatchHeaderColumns(context, linesOf("Date,Gross,Amount"), config);
    EXPECT_TRUE(config.Split1Field.isEmpty());
}

TEST_F(ColumnRecognition, FindsTheHeaderLine) {
    struct Case {
        const char* text;
        int startLine;
        bool hasHeader;
    };
    // In the Opening balance, Total: and Total cases and the two-word case, the rejected candidate
    // leaves StartLine at 1 with CHasHeader set. The one-word line Bank is then what is taken as
    // the header.
    const Case cases[] = {
        // Two preamble lines before the header.
        {"ACME Bank\nAccount 12345678\nDate,Description,Amount\n01/05/2020,Coffee,-3.50", 3, true},
        // Text and a date, then data without header.
        {"Statement,01/31/2020\n01/05/2020,Coffee,-3.50\n01/06/2020,Tea,-2.00", 2, false},
        // Opening balance and total lines never head the file; TOTALS can.
        {"Bank\nOpening balance,Date,Memo,Amount\n01/05/2020,Coffee,-3.50", 1, true},
        {"Bank\nTotal: Date,Memo,Amount\n01/05/2020,Coffee,-3.50", 1, true},
        {"Bank\nTotal Date,Memo,Amount\n01/05/2020,Coffee,-3.50", 1, true},
        {"Bank\nTotals,Date,Memo,Amount\n01/05/2020,Coffee,-3.50,1", 2, true},
        // A line holding a date is data, not a header.
        {"Bank\nDate,Memo,Amount,01/05/2020\nDate,Memo,Amount\n01/05/2020,Coffee,-3.50", 3, true},
        // Two header words are not enough.
        {"Bank\nDate,Amount\n01/05/2020,-3.50", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TCSVConfig config = detect(c.text);
        EXPECT_EQ(config.StartLine, c.startLine);
        EXPECT_EQ(config.CHasHeader, c.hasHeader);
    }
}

// FindHeaderLine returns a 0-based index, unlike StartLine. The Hungarian header is the fourth
// line, index 3. Without a header the index is that of the first data line, as in the last case,
// where 1 points just past the preamble.
TEST_F(ColumnRecognition, FindsAHeaderOfFoldedWordsUnderAPreamble) {
    struct Case {
        const char* name;
        const char* text;
        int headerIndex;
    };
    const Case cases[] = {
        {"Hungarian, accents and all",
         "Számlatörténet\nSzámlaszám;[11111111-22222222]\nLekérdezés kezdete;2024-01-01\n"
         "Számlaszám;Ellenoldali név;Közlemény;Könyvelés dátuma;Összeg;Devizanem\n"
         "11111111-22222222;SPAR;SPAR vásárlás;2024-01-02;-4990;HUF",
         3},
        {"German, umlauts written out",
         "Kontoauszug\nKonto;DE12\nBuchungstag;Auftraggeber/Empfaenger;Verwendungszweck;Wert\n"
         "02.01.2024;ACME;Miete;-500,00",
         2},
        {"Polish",
         "Historia\nRachunek;PL61\nData operacji;Nazwa kontrahenta;Tytuł;Kwota\n"
         "2024-01-02;ACME;Czynsz;-500,00",
         2},
        // kept: the literal header wins over a line of more folded words
        {"a literal header stays",
         "Verwendungszweck;Empfänger;Buchungstag;Kwota\nDate;Memo;Amount\n01/05/2020;x;-1.00", 1},
        // kept: two folded words are no header
        {"two folded words", "Bank\nKwota;Opis\n-1.00;x", 0},
        // kept: a preamble line right above the data
        {"data under a preamble line", "Wyciąg;01/06/2020\n01/05/2020;Opis;-1.00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is split on newlines only and the semicolon is passed in, so header search is
        // exercised without separator detection.
        EXPECT_EQ(FindHeaderLine(context, QString::fromUtf8(c.text).split(u'\n'), u';'),
                  c.headerIndex);
    }
}

// Copies of the header, whether at the end, between rows or in capitals, do not count as data. The
// Transaction Type column therefore still sees only debit and credit and keeps the indicator role.
TEST_F(ColumnRecognition, ARepeatedHeaderIsNoData) {
    const char* header = "Date,Description,Amount,Transaction Type\n";
    // The amounts are quoted because their thousands separator is the field separator; the quotes
    // keep each amount in one cell.
    const char* rows = "6/12/15,Transfer from Checking,\"1,000.00\",debit\n"
                       "6/13/15,Transfer to Savings,\"2,000.00\",credit\n";
    struct Case {
        const char* name;
        std::string text;
        const char* indicator;
    };
    const Case cases[] = {
        {"the header again at the end", std::string(header) + rows + header, "Transaction Type"},
        {"the header again between rows",
         std::string(header) + rows + header + "6/14/15,Transfer,\"2,500.00\",debit",
         "Transaction Type"},
        {"the header again in other letter case",
         std::string(header) + rows + "DATE,DESCRIPTION,AMOUNT,TRANSACTION TYPE",
         "Transaction Type"},
        // kept: a row that names one column only is data, and its cell no indicator
        {"one header word in a row",
         std::string(header) + "6/11/15,Refund,3.00,Transaction Type\n" + rows, ""},
        {"booking kinds",
         "Date,Description,Amount,Transaction Type\n6/12/15,Coffee,-3.50,POS\n"
         "6/13/15,Cash,-20.00,ATM",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TCSVConfig config = detect(c.text.c_str());
        EXPECT_EQ(config.AmountField, "Amount");
        EXPECT_EQ(config.ColumnTypeField, c.indicator);
    }
}

// A line of text cells counts as a header. An empty line, a line of empty cells, or any cell that
// is a bare number, a sign or a bracketed value makes it false. A cell mixing letters and digits,
// such as 5a or a5, keeps it true.
TEST_F(ColumnRecognition, LooksLikeHeaderLine) {
    struct Case {
        const char* line;
        bool expected;
    };
    const Case cases[] = {
        {"Date,Memo,Amount", true},
        {"Bank of X,Statement", true},
        {",,,", false},
        {"", false},
        {"Date,12", false},
        {"Date,(5)", false},
        {"Date,-3-", false},
        {"Date,-", false},
        {"Date,5", false},
        {"Date,5a", true},
        {"Date,a5", true},
        {"Date,(x)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LooksLikeHeaderLine(context, {QString::fromUtf8(c.line)}, u',', 1), c.expected);
    }
    // A count of 2 against a one-line list gives false, and so does a count of 0.
    EXPECT_FALSE(LooksLikeHeaderLine(context, {"Date,Memo"}, u',', 2));
    EXPECT_FALSE(LooksLikeHeaderLine(context, {"Date,Memo"}, u',', 0));
}

TEST_F(ColumnRecognition, RowSignature) {
    // Each cell maps to one character. 01/05/2020 gives D; 12.50, 1.0 and 12,50 give F; 12 gives
    // N; ACME gives S; and the empty cell gives the character passed last, here E. The seven cells
    // therefore read DFNESFF, and an empty list gives an empty signature.
    EXPECT_EQ(
        GetRowSignature(context, {"01/05/2020", "12.50", "12", "", "ACME", "1.0", "12,50"}, u'E'),
        "DFNESFF");
    EXPECT_EQ(GetRowSignature(context, {"", "x"}, u'_'), "_S");
    EXPECT_EQ(GetRowSignature(context, {}, u'E'), "");
}

// Without a header, roles are named Field1, Field2 and so on by 1-based column position, and
// StartLine is the first data line, 1.
TEST_F(ColumnRecognition, RolesFromTheData) {
    struct Case {
        const char* text;
        const char *date, *memo, *amount, *in, *out, *indicator, *cleared, *currency;
    };
    const Case cases[] = {
        {"01/05/2020,Coffee at the corner,12.50\n01/06/2020,Tea,2.00", "Field1", "Field2", "Field3",
         "", "", "", "", ""},
        // A value in either the third or the fourth column: the first one used is money out.
        {"01/05/2020,Coffee,3.50,\n01/06/2020,Salary,,100.00", "Field1", "Field2", "", "Field4",
         "Field3", "", "", ""},
        {"01/05/2020,Salary,,100.00\n01/06/2020,Coffee,3.50,", "Field1", "Field2", "", "Field3",
         "Field4", "", "", ""},
        // DR/CR next to an amount column.
        {"01/05/2020,Coffee,3.50,DR\n01/06/2020,Salary,100.00,CR", "Field1", "Field2", "Field3", "",
         "", "Field4", "", ""},
        // A cleared mark and a currency.
        {"01/05/2020,Coffee,3.50,*,EUR\n01/06/2020,Salary,100.00,,EUR", "Field1", "Field2",
         "Field3", "", "", "", "Field4", "Field5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TCSVConfig config = detect(c.text);
        EXPECT_FALSE(config.CHasHeader);
        EXPECT_EQ(config.StartLine, 1);
        EXPECT_EQ(config.DateField, c.date);
        EXPECT_EQ(config.MemoField, c.memo);
        EXPECT_EQ(config.AmountField, c.amount);
        EXPECT_EQ(config.AmountInField, c.in);
        EXPECT_EQ(config.AmountOutField, c.out);
        EXPECT_EQ(config.ColumnTypeField, c.indicator);
        EXPECT_EQ(config.ClearedField, c.cleared);
        EXPECT_EQ(config.CurrencyField, c.currency);
    }
}

// The Type header alone gives no indicator. The column keeps that role only when its cells hold DR
// and CR, not booking kinds such as POS and ATM.
TEST_F(ColumnRecognition, TypeColumnWithoutDebitCreditLosesTheRole) {
    TCSVConfig c = detect("Date,Type,Amount,Memo\n"
                          "01/05/2020,POS,-3.50,Coffee\n"
                          "01/06/2020,ATM,-20.00,Cash");
    EXPECT_TRUE(c.ColumnTypeField.isEmpty());

    c = detect("Date,Type,Amount,Memo\n01/05/2020,DR,3.50,Coffee\n01/06/2020,CR,20.00,Pay");
    EXPECT_EQ(c.ColumnTypeField, "Type");
}

TEST_F(ColumnRecognition, EveryColumnWithARoleIsReady) {
    // Without a header the profile is ready only when every column has a role.
    TCSVConfig c = detect("01/05/2020,*,DR,EUR\n01/06/2020,*,CR,EUR");
    EXPECT_FALSE(c.ReadyWithoutReview); // DR/CR needs an amount column first
    // Date, a cleared mark and a currency cover all three columns, so this profile needs no
    // review.
    c = detect("01/05/2020,*,EUR\n01/06/2020,*,EUR");
    EXPECT_TRUE(c.ReadyWithoutReview);
    EXPECT_EQ(c.DateField, "Field1");
    EXPECT_EQ(c.ClearedField, "Field2");
    EXPECT_EQ(c.CurrencyField, "Field3");
}

TEST_F(ColumnRecognition, ParseAsIs) {
    // With ParseAsIs on, the first line is read as data: StartLine is 0, no header is taken, and
    // the roles get FieldN names even though the first line holds header words.
    context.ParseAsIs = true;
    const TCSVConfig c = detect("Date,Description,Amount\n01/05/2020,Coffee,-3.50");
    EXPECT_EQ(c.StartLine, 0);
    EXPECT_FALSE(c.CHasHeader);
    EXPECT_EQ(c.DateField, "Field1");
    EXPECT_EQ(c.AmountField, "Field3");
}

// Empty input at each entry point: detect and DetectCSVStructure leave the roles empty,
// FindHeaderLine returns index 0, and GuessColumnsFromData reports false.
TEST_F(ColumnRecognition, EmptyAndDegenerateInput) {
    const TCSVConfig empty = detect("");
    EXPECT_TRUE(empty.DateField.isEmpty());
    EXPECT_FALSE(empty.CHasHeader);
    TCSVConfig none;
    ClearCSVConfig(none);
    DetectCSVStructure(context, {}, none);
    EXPECT_TRUE(none.AmountField.isEmpty());
    EXPECT_EQ(FindHeaderLine(context, {}, u','), 0);
    EXPECT_FALSE(GuessColumnsFromData(context, {}, none));
}

} // namespace

// Only the first kMaxRecognitionCells cells of a line are recognised. Date, Amount and Description
// sit at columns first, first+1 and first+2 of a header far wider than that limit.
TEST_F(ColumnRecognition, LooksAtTheFirstColumnsOfAWideFileOnly) {
    // Date, amount and memo headers placed at a column number; 199 997 filler
    // columns around them.
    const auto wideFile = [](qsizetype roleColumn) {
        QStringList header, row;
        // Columns before the roles get distinct headers x1, x2 and so on, with empty data cells.
        // The data rows end after the three role cells, while the header continues with y0, y1 and
        // so on.
        for (qsizetype c = 1; c < roleColumn; ++c) {
            header.append(QStringLiteral("x%1").arg(c));
            row.append(QString());
        }
        header << "Date"
               << "Amount"
               << "Description";
        row << "01/05/2020"
            << "-3.50"
            << "Coffee";
        for (qsizetype c = 0; c < 200'000 - roleColumn; ++c)
            header.append(QStringLiteral("y%1").arg(c));
        return QStringList{header.join(u','), row.join(u','), row.join(u',')};
    };
    // With first at kMaxRecognitionCells-2, Description lands exactly on the last cell read. One
    // step further it lands just past it, so the memo is lost, while Date and Amount, one before
    // the limit and at it, are still matched.
    const qsizetype lastRoleAtLimit = kMaxRecognitionCells - 2;
    for (qsizetype first : {qsizetype(1), lastRoleAtLimit, lastRoleAtLimit + 1}) {
        SCOPED_TRACE(first);
        TCSVConfig config;
        DetectCSVStructure(context, wideFile(first), config);
        EXPECT_EQ(config.DateField, "Date");
        EXPECT_EQ(config.AmountField, "Amount");
        EXPECT_EQ(config.MemoField.isEmpty(), first > lastRoleAtLimit);
    }
}
