/*
 * Tests the check that decides whether a card statement writes its charges as positive amounts.
 * PositiveChargesEvidence returns a reason string when it finds such evidence and an empty string
 * when it does not. Each test builds transactions from amount and memo pairs and pairs them with a
 * config from signedColumn, which names a date and one amount column. The table test varies the
 * memos, the row counts and the column name. Other tests show that an indicator column or a
 * debit/credit pair turns the check off, and cover IsMaskedCardNumber and the overload that also
 * reads the raw lines.
 */
#include "reading/amounts/card_sign.h"
#include "reading/reading_context.h"

#include "model/parsed_transaction.h"
#include "reading/profiles/csv_config.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ledgrin;

namespace {

// One input row: a signed amount and a memo given as UTF-8 bytes.
struct TRow {
    double amount;
    const char* memo;
};

// Owns the transactions, so the raw pointers in list stay valid as long as the Rows object lives.
// The list keeps the order of the initializer.
struct Rows {
    std::vector<std::unique_ptr<TParsedTransaction>> owned;
    QList<TParsedTransaction*> list;
    explicit Rows(std::initializer_list<TRow> rows) {
        for (const TRow& r : rows) {
            owned.push_back(std::make_unique<TParsedTransaction>());
            owned.back()->SetAmount(r.amount);
            owned.back()->SetMemoAndRawMemo(QString::fromUtf8(r.memo));
            // The vector may reallocate, but it only moves the unique_ptrs. The pointed-to
            // transaction does not move, so the stored pointer stays good.
            list.append(owned.back().get());
        }
    }
};

// The config is cleared and given only a date column and one amount column, with no indicator and
// no in/out pair. The name decides the outcome in the table below: "Amount" and "Valor" count as
// signed columns, "Charges" as a charges column, and "Debit/Credit" as neither.
TCSVConfig signedColumn(const char* name) {
    TCSVConfig config;
    ClearCSVConfig(config);
    config.DateField = "Date";
    config.AmountField = name;
    return config;
}

TEST(CardSign, ChargesPositiveAreFoundOnlyWithEvidence) {
    // Each case gets the same four positive purchases followed by its own tail. For example, a
    // one-row tail makes five rows, four of them positive.
    const auto charges = [](std::initializer_list<TRow> tail) {
        std::initializer_list<TRow> head = {
            {36.33, "MOBIL"}, {13.98, "ITUNES"}, {5.10, "STARBUCKS"}, {80.00, "SHELL"}};
        std::vector<TRow> all(head);
        all.insert(all.end(), tail);
        return all;
    };
    struct Case {
        const char* name;
        std::vector<TRow> rows;
        const char* column;
        bool flipped;
    };
    // A case's flag says whether evidence is expected. With one negative payment the rows are 4 of
    // 5 positive, which is enough. With three small negative payments they are 4 of 7, about 57 %,
    // and nothing is found. A single negative row whose memo is no payment cancels the evidence
    // even beside a real payment.
    const Case cases[] = {
        {"payment negative", charges({{-200, "PAYMENT - THANK YOU"}}), "Amount", true},
        {"refund negative", charges({{-13.98, "ITUNES REFUND"}}), "Amount", true},
        {"Portuguese", charges({{-50, "ESTORNO COMPRA"}}), "Valor", true},
        // memos kept a byte a character and kept wide are both read
        {"accented payment", charges({{-200, "PAGAMENTO CART\xc3\x83O"}}), "Amount", true},
        {"payment beside a euro sign", charges({{-200, "\xe2\x82\xac PAYMENT"}}), "Amount", true},
        {"all positive in a debit column", charges({{9.99, "NETFLIX"}}), "Charges", true},
        // kept as read
        {"all positive in an amount column", charges({{9.99, "NETFLIX"}}), "Amount", false},
        {"a negative row that is no payment", charges({{-9.99, "NETFLIX"}}), "Amount", false},
        {"a wide memo that is no payment", charges({{-9.99, "NETFLIX \xe2\x82\xac"}}), "Amount",
         false},
        {"one of the payments is no payment", charges({{-200, "PAYMENT"}, {-9.99, "NETFLIX"}}),
         "Amount", false},
        {"too few rows", {{36.33, "MOBIL"}, {13.98, "ITUNES"}, {-20, "PAYMENT"}}, "Amount", false},
        {"under 75 % positive", charges({{-1, "PAYMENT"}, {-2, "PAYMENT"}, {-3, "PAYMENT"}}),
         "Amount", false},
        {"a column for both debit and credit", charges({{9.99, "NETFLIX"}}), "Debit/Credit", false},
    };
    // The rows are rebuilt here rather than through Rows, because a case holds a vector and Rows
    // takes an initializer list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TParsedTransaction>> owned;
        QList<TParsedTransaction*> list;
        for (const TRow& r : c.rows) {
            owned.push_back(std::make_unique<TParsedTransaction>());
            owned.back()->SetAmount(r.amount);
            owned.back()->SetMemoAndRawMemo(QString::fromUtf8(r.memo));
            list.append(owned.back().get());
        }
        const QString why = PositiveChargesEvidence(list, signedColumn(c.column));
        // A non-empty reason counts as evidence. The reason is printed when the expectation fails.
        EXPECT_EQ(!why.isEmpty(), c.flipped) << why.toStdString();
    }
}

TEST(CardSign, NeedsOneSignedColumnWithoutIndicator) {
    const Rows rows({{36.33, "MOBIL"},
                     {13.98, "ITUNES"},
                     {5.10, "STARBUCKS"},
                     {80.00, "SHELL"},
                     {-200, "AUTOPAY"}});
    TCSVConfig config = signedColumn("Amount");
    // The reason names the count, here four positive amounts out of five, and the kind of
    // evidence.
    EXPECT_EQ(PositiveChargesEvidence(rows.list, config),
              "4 of 5 amounts positive, the negative ones payments or refunds");

    // Once an indicator column gives the signs, the check returns nothing for the same rows.
    config.ColumnTypeField = "Type"; // the indicator gives the signs
    EXPECT_TRUE(PositiveChargesEvidence(rows.list, config).isEmpty());

    // The config is cleared again, so that neither the indicator nor the single amount column from
    // above affects the next two checks.
    ClearCSVConfig(config);
    config.AmountInField = "Credit"; // a debit/credit pair gives the signs
    config.AmountOutField = "Debit";
    EXPECT_TRUE(PositiveChargesEvidence(rows.list, config).isEmpty());

    // When both sides name the same column, that column is a signed column, and the evidence comes
    // back.
    config.AmountOutField = "Credit"; // one column named for both: signed
    EXPECT_FALSE(PositiveChargesEvidence(rows.list, config).isEmpty());
}

} // namespace

namespace {

// The accepted cells show a run of hidden characters followed by shown digits at the end. The
// rejected cells show none hidden, too few hidden, no digits, leading words, or hidden characters
// at the end.
TEST(CardSign, MaskedCardNumbers) {
    const struct {
        const char* cell;
        bool masked;
    } cases[] = {
        {"**** 1234", true},
        {"XXXX-XXXX-XXXX-1234", true},
        {"************1234", true},
        {"4000 12** **** 1234", true},
        {"xxxx xxxx xxxx 9876", true},
        // rejected
        {"11600006-XXXXXXXX-XXXXXXXX", false}, // an account number, no digits shown last
        {"4000 1234 5678 9010", false},        // nothing hidden
        {"*1234", false},                      // too little hidden
        {"**** ****", false},                  // no digits
        {"VISA **** 1234", false},             // words
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMaskedCardNumber(QString::fromUtf8(c.cell)), c.masked) << c.cell;
}

// 'Card Used For Transaction' holding '**** 1234': a card statement, even of two rows.
TEST(CardSign, CardNumbersMakeAFewPositiveRowsACardFile) {
    // Both rows are positive and neither is a payment, so the rows alone give no evidence. Only
    // the card-number column can make this a card file.
    const Rows two({{36.33, "Mobil"}, {13.98, "APL*ITUNES.COM/BILL"}});
    const Rows withPayment({{36.33, "Mobil"}, {-13.98, "PAYMENT"}});
    TCSVConfig config = signedColumn("Amount");
    // The separator, the header flag and the start line let the overload split the raw lines and
    // take the column name from the header.
    config.CFieldSeparator = ',';
    config.CHasHeader = true;
    config.StartLine = 1;
    TReadingContext context;
    const QStringList card = {"Merchant Name,Card Used For Transaction,Date,Amount",
                              "Mobil,**** 1234,01/10/2019,36.33",
                              "APL*ITUNES.COM/BILL,**** 4567,12/15/2018,13.98"};
    const QStringList noCard = {"Merchant Name,Account,Date,Amount",
                                "Mobil,11600006-XXXXXXXX-XXXXXXXX,01/10/2019,36.33",
                                "APL*ITUNES.COM/BILL,11600006-XXXXXXXX-XXXXXXXX,12/15/2018,13.98"};
    // The reason quotes the header name of the column that held the card numbers.
    EXPECT_EQ(PositiveChargesEvidence(context, two.list, config, card),
              "2 of 2 amounts positive, card numbers in the column \"Card Used For "
              "Transaction\"");
    // kept as read
    EXPECT_TRUE(PositiveChargesEvidence(two.list, config).isEmpty()); // no lines to look at
    // The account column's masked cells are rejected by IsMaskedCardNumber, as in the table above,
    // so they give no evidence.
    EXPECT_TRUE(PositiveChargesEvidence(context, two.list, config, noCard).isEmpty());
    // With one of the two rows negative, the card numbers alone do not make the evidence.
    EXPECT_TRUE(PositiveChargesEvidence(context, withPayment.list, config, card).isEmpty());
}

} // namespace
