#include "reading/amounts/card_sign.h"

#include "model/parsed_transaction.h"
#include "reading/profiles/csv_config.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ledgrin;

namespace {

struct TRow {
    double amount;
    const char* memo;
};

struct Rows {
    std::vector<std::unique_ptr<TParsedTransaction>> owned;
    QList<TParsedTransaction*> list;
    explicit Rows(std::initializer_list<TRow> rows) {
        for (const TRow& r : rows) {
            owned.push_back(std::make_unique<TParsedTransaction>());
            owned.back()->SetAmount(r.amount);
            owned.back()->SetMemoAndRawMemo(QString::fromUtf8(r.memo));
            list.append(owned.back().get());
        }
    }
};

TCSVConfig signedColumn(const char* name) {
    TCSVConfig config;
    ClearCSVConfig(config);
    config.DateField = "Date";
    config.AmountField = name;
    return config;
}

TEST(CardSign, ChargesPositiveAreFoundOnlyWithEvidence) {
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
    const Case cases[] = {
        {"payment negative", charges({{-200, "PAYMENT - THANK YOU"}}), "Amount", true},
        {"refund negative", charges({{-13.98, "ITUNES REFUND"}}), "Amount", true},
        {"Portuguese", charges({{-50, "ESTORNO COMPRA"}}), "Valor", true},
        {"all positive in a debit column", charges({{9.99, "NETFLIX"}}), "Charges", true},
        // kept as read
        {"all positive in an amount column", charges({{9.99, "NETFLIX"}}), "Amount", false},
        {"a negative row that is no payment", charges({{-9.99, "NETFLIX"}}), "Amount", false},
        {"one of the payments is no payment", charges({{-200, "PAYMENT"}, {-9.99, "NETFLIX"}}),
         "Amount", false},
        {"too few rows", {{36.33, "MOBIL"}, {13.98, "ITUNES"}, {-20, "PAYMENT"}}, "Amount", false},
        {"under 75 % positive", charges({{-1, "PAYMENT"}, {-2, "PAYMENT"}, {-3, "PAYMENT"}}),
         "Amount", false},
        {"a column for both debit and credit", charges({{9.99, "NETFLIX"}}), "Debit/Credit", false},
    };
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
    EXPECT_EQ(PositiveChargesEvidence(rows.list, config),
              "4 of 5 amounts positive, the negative ones payments or refunds");

    config.ColumnTypeField = "Type"; // the indicator gives the signs
    EXPECT_TRUE(PositiveChargesEvidence(rows.list, config).isEmpty());

    ClearCSVConfig(config);
    config.AmountInField = "Credit"; // a debit/credit pair gives the signs
    config.AmountOutField = "Debit";
    EXPECT_TRUE(PositiveChargesEvidence(rows.list, config).isEmpty());

    config.AmountOutField = "Credit"; // one column named for both: signed
    EXPECT_FALSE(PositiveChargesEvidence(rows.list, config).isEmpty());
}

} // namespace
