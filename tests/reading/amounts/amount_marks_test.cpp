// Currency codes and signs around an amount, and the columns of a file that
// a running balance or a fee column explain.
#include "reading/amounts/amount_marks.h"

#include "reading/amounts/amount_helper.h"
#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"
#include "reading/profiles/csv_config.h"
#include "reading/reading_context.h"
#include "reading/recognition/balance_arithmetic.h"
#include "reading/recognition/column_recognition.h"
#include "reading/recognition/fee_column.h"
#include "reading/text/field_separator.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace ledgrin;

namespace {

constexpr std::optional<double> none = std::nullopt;

// A currency code or sign next to the number is removed before the separators are judged. So
// "12,50 PLN" keeps its decimal comma, and the final D of "12.50 AUD" is not taken for a debit.
TEST(AmountMarks, ACurrencyMarkIsStrippedBeforeTheSeparatorsAreDecided) {
    struct Case {
        const char* text;
        std::optional<double> lenient, strict;
    };
    const Case cases[] = {
        // read as 1250 (thousands comma) or refused before
        {"12,50 PLN", 12.5, 12.5},
        {"PLN 12,50", 12.5, 12.5},
        {"-12,50 zł", -12.5, -12.5},
        {"1 234,56 Kč", 1234.56, 1234.56},
        {"kr 100,00", 100, 100},
        {"100,00 kr.", 100, 100},
        {"CHF 1'234.50", 1234.5, 1234.5},
        {"\u062F.\u0627.\u200F4.750", 4.75, 4.75}, // Jordanian dinar, right-to-left mark
        {"4.750 \u20BD", 4.75, 4.75},
        // '12.50 AUD' ends in D, which made it a debit
        {"12.50 AUD", 12.5, 12.5},
        {"12.50 CAD", 12.5, 12.5},
        // the reading's own marks and sign marks are left to it
        {"12.50 CR", -12.5, -12.5},
        {"CR 12.50", -12.5, -12.5},
        {"12.50 DR", -12.5, -12.5},
        {"USD 100", 100, 100},
        {"12,50 EUR", 12.5, 12.5},
        // words are no currency
        {"abc 12.50", 12.5, none},
        {"12.50 txt", 12.5, none},
        {"PLN", none, none},
        {"zł", none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        double value = 0;
        const bool lenient = TryStrToAmount(text, value, false, u'.');
        EXPECT_EQ(lenient ? std::optional<double>(value) : none, c.lenient);
        // The strict check reads the normalized text, so these expectations cover
        // NormalizeAmountText as well.
        const bool strict = TryStrToAmount(NormalizeAmountText(text), value, true, u'.');
        EXPECT_EQ(strict ? std::optional<double>(value) : none, c.strict);
    }
    // the text without marks is handed back unchanged
    const QString plain = QStringLiteral(" 12.50 ");
    // Comparing data pointers shows that a text without marks comes back without a copy.
    EXPECT_EQ(WithoutCurrencyMark(plain).data(), plain.data());
    EXPECT_EQ(NormalizeAmountText(u"USD 100"), " 100");
}

// Splits on newlines and commas only, with no quoting, so cells cannot hold commas.
QList<QStringList> rowsOf(const char* text) {
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(text).split('\n'))
        rows.append(line.split(','));
    return rows;
}

// The table lookups and the refusal of long marks against the plain
// comparisons, on cells made of codes, signs, words, numbers and blanks.
TEST(AmountMarks, CurrencyMarksAgreeWithThePlainComparison) {
    // The pieces mix codes in both cases, signs, words, numbers, blanks and a right-to-left mark,
    // so the random cells contain near misses such as "SFr.x".
    const QStringList pieces = {"PLN",  "pln", "CHF",  "AUD",    "EUR",      "USD",      "ALL",
                                "all",  "XYZ", "zł",   "ZŁ",     "kr.",      "Kč",       "SFr.",
                                "руб.", "NZ$", "د.ا.", "\u200F", "POS",      "PURCHASE", "WA",
                                "Ft",   "€",   "$",    "12,50",  "1 234,56", "-4.750",   "100",
                                " ",    " ",   ".",    "A",      "É",        "SFr.x"};
    std::mt19937 random(59);
    for (int i = 0; i < 20000; ++i) {
        QString cell;
        const int length = int(random() % 5);
        for (int k = 0; k < length; ++k)
            cell += pieces.at(qsizetype(random() % pieces.size()));
        SCOPED_TRACE(testing::Message() << i << " '" << cell.toStdString() << "'");
        // The table lookups must give exactly what the plain comparison gives, on every random
        // cell.
        ASSERT_EQ(WithoutCurrencyMark(cell), WithoutCurrencyMarkReference(cell));
    }
}

TEST(AmountMarks, ARunningBalanceProvesTheAmountColumn) {
    struct Case {
        const char* name;
        // Columns 1 and 2 are the two numeric columns; amount and balance give their indexes, or
        // -1 when nothing is proved.
        const char* rows; // date, x, y
        qsizetype amount, balance;
        bool after;
    };
    // In the first case 130.44 + 223.77 = 354.21, the next row's column 1, so column 2 is the
    // amount and column 1 the balance before it. In the second, 96.50 + 100.00 = 196.50 shows that
    // column 2 is the balance after.
    const Case cases[] = {
        {"balance before, oldest first",
         "17-06-2022,130.44,223.77\n17-06-2022,354.21,-200.00\n25-06-2022,154.21,-2.20\n"
         "27-06-2022,152.01,503.15",
         2, 1, false},
        {"balance after, oldest first",
         "01/05,-3.50,96.50\n01/06,100.00,196.50\n01/07,-6.50,190.00", 1, 2, true},
        {"balance after, newest first",
         "01/07,-6.50,190.00\n01/06,100.00,196.50\n01/05,-3.50,96.50", 1, 2, true},
        {"balance before, newest first",
         "01/07,196.50,-6.50\n01/06,96.50,100.00\n01/05,100.00,-3.50", 2, 1, false},
        // no proof
        {"numbers that do not add up", "01/05,1.00,2.00\n01/06,3.00,4.00\n01/07,5.00,7.50", -1, -1,
         false},
        {"one step only", "01/05,-3.50,96.50\n01/06,100.00,196.50", -1, -1, false},
        {"a balance that never moves", "01/05,0.00,50.00\n01/06,0.00,50.00\n01/07,0.00,50.00", -1,
         -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TBalanceProof proof = ProveAmountByBalance(rowsOf(c.rows), {0});
        EXPECT_EQ(proof.Amount, c.amount);
        EXPECT_EQ(proof.Balance, c.balance);
        // BalanceAfter means something only when an amount column was proved.
        if (c.amount >= 0) {
            EXPECT_EQ(proof.BalanceAfter, c.after);
        }
    }
}

class AmountColumns : public ::testing::Test {
protected:
    // D/M/Y lets the day-first dates of these rows read as dates.
    void SetUp() override { context.Dates.SetPreferredDateFormat(u"D/M/Y"); }
    TReadingContext context{TDateLocale::Fallback()};
};

TEST_F(AmountColumns, WithoutAHeaderTheBalanceArithmeticBeatsTheFirstTwoDecimalColumn) {
    TCSVConfig config;
    DetectCSVStructure(context,
                       QStringLiteral("17-06-2022,NL00,130.44,223.77,Rent\n"
                                      "17-06-2022,NL00,354.21,-200.00,Card\n"
                                      "25-06-2022,NL00,154.21,-2.20,Fee\n"
                                      "27-06-2022,NL00,152.01,503.15,Dividend")
                           .split('\n'),
                       config);
    EXPECT_FALSE(config.CHasHeader);
    // Field names count from 1. Field4 is the fourth column (223.77, -200.00 and so on), which the
    // balance arithmetic proves to be the amount, while Field3 is the balance before each row.
    EXPECT_EQ(config.AmountField, "Field4");
    EXPECT_TRUE(config.BalanceField.isEmpty()); // a balance before the row is no ledger balance

    // with nothing to prove, the first two-decimal column stays
    TCSVConfig plain;
    DetectCSVStructure(context,
                       QStringLiteral("01/05/2020,Coffee at the corner,12.50,7.00\n"
                                      "01/06/2020,Tea,2.00,1.00\n01/07/2020,Cake,4.00,3.00")
                           .split('\n'),
                       plain);
    // Field3 is the third column, holding 12.50, 2.00 and 4.00.
    EXPECT_EQ(plain.AmountField, "Field3");
}

TEST_F(AmountColumns, ALoneFeeColumnIsFound) {
    TCSVConfig config;
    // Starts from a cleared config, so only the amount field set below is filled.
    ClearCSVConfig(config);
    config.AmountField = "Amount";
    const QStringList names = {"Date", "Amount", "Fee", "Currency"};
    // The result is the fee column's index, 2 here, or -1 when there is none.
    EXPECT_EQ(LoneFeeColumn(names, config), 2);
    EXPECT_EQ(LoneFeeColumn({"Date", "Amount", "Fees"}, config), 2);
    // with a gross column the fee is a split part; a fee a role reads is that role's
    EXPECT_EQ(LoneFeeColumn({"Date", "Gross", "Fee", "Amount"}, config), -1);
    config.Split2Field = "Fee";
    EXPECT_EQ(LoneFeeColumn(names, config), -1);

    // The fee is taken away by its size whatever its sign: -20 with 1.50 or with -1.50 gives
    // -21.5, and an empty or zero fee leaves the amount as it is.
    EXPECT_DOUBLE_EQ(AmountAfterFee(-20, u"1.50"), -21.5);
    EXPECT_DOUBLE_EQ(AmountAfterFee(-20, u"-1.50"), -21.5);
    EXPECT_DOUBLE_EQ(AmountAfterFee(100, u"0.00"), 100);
    EXPECT_DOUBLE_EQ(AmountAfterFee(100, u""), 100);
}

} // namespace
