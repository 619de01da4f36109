// Whatever a user drops on the program reaches detection and conversion: the worst
// outcome allowed is "no transactions", never a crash or a hang.
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "model/security_registry.h"
#include "reading/dates/date_helper.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_recognition.h"
#include "reading/rows/row_conversion.h"
#include "reading/text/field_separator.h"
#include "reading/text/line_preparation.h"
#include "support/qt_print.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class HostileInput : public ::testing::Test {
protected:
    // Empties the account and security registries after each test, so whatever one conversion left
    // in them cannot change the next test.
    void TearDown() override {
        DestroyAllAccounts();
        ClearSecurityRegistry();
    }

    // Prepares, detects and converts; returns the number of transactions.
    int run(QStringList lines) {
        // The list is taken by value because these preparation steps edit it in place; quoted line
        // breaks are joined before blank lines are dropped, and both happen before detection fills
        // config from the lines.
        JoinQuotedLines(lines);
        RemoveLeadingBlankLines(lines);
        DetectCSVStructure(context, lines, config);
        QList<TParsedTransaction*> transactions;
        const int count = ParseCSVLines(context, lines, config, nullptr, QStringLiteral("dropped"),
                                        nullptr, nullptr, &transactions);
        // Whatever the input, the returned count must agree with the size of the list the
        // conversion filled.
        EXPECT_EQ(transactions.size(), count);
        return count;
    }

    // Every run call in one test shares these, so the second run in MismatchedQuotes starts from
    // the context and config the first one left behind.
    TReadingContext context;
    TCSVConfig config;
};

TEST_F(HostileInput, BinaryJunk) {
    // A fixed seed makes the junk the same on every run; code units below 0x3000 include control
    // characters, line breaks, quotes and separators.
    QRandomGenerator random(7);
    QStringList lines;
    for (int i = 0; i < 2000; ++i) {
        QString line;
        const int length = int(random.bounded(200));
        for (int k = 0; k < length; ++k)
            line += QChar(char16_t(random.bounded(0x3000)));
        lines.append(line);
    }
    EXPECT_GE(run(lines), 0);
}

TEST_F(HostileInput, OneHugeLine) {
    // 8 MB of text without a line break (a quarter million cells), separators and quotes
    // sprinkled in. Larger lines take proportionally longer.
    QString line;
    line.reserve(4 * 1000 * 1000);
    while (line.size() < 4 * 1000 * 1000)
        line += QStringLiteral("01/05/2020,\"ACME 12.50;x\",-3.50|");
    // A single line is either a header or one row, so at most one transaction can come of it.
    EXPECT_LE(run({line}), 1);
}

TEST_F(HostileInput, TenThousandColumns) {
    QStringList header, row;
    for (int c = 0; c < 10000; ++c) {
        // Every third column, starting with the first, is named Date, so 3334 columns share that
        // name and the first of them is the one expected as the date column.
        header.append(c % 3 ? QStringLiteral("Amount") : QStringLiteral("Date"));
        row.append(c % 3 ? QStringLiteral("1.50") : QStringLiteral("01/05/2020"));
    }
    const QString line = row.join(u',');
    const int count = run({header.join(u','), line, line});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(config.DateField, "Date");
}

TEST_F(HostileInput, AMillionEmptyLines) {
    QStringList lines = {QStringLiteral("Date,Memo,Amount")};
    for (int i = 0; i < 1000000; ++i)
        lines.append(i % 2 ? QString() : QStringLiteral(",,"));
    lines.append(QStringLiteral("01/05/2020,Coffee,-3.50"));
    EXPECT_EQ(run(lines), 1);
}

TEST_F(HostileInput, MismatchedQuotes) {
    const QStringList lines = {
        QStringLiteral("Date,Memo,Amount"),        QStringLiteral("01/05/2020,\"Coffee,-3.50"),
        QStringLiteral("01/06/2020,Tea\",-2.00"),  QStringLiteral("\"\"\""),
        QStringLiteral("01/07/2020,\"\"\",-1.00"), QStringLiteral("\""),
    };
    EXPECT_GE(run(lines), 0);
    EXPECT_GE(run({QStringLiteral("\"Date,Memo,Amount")}), 0);
}

TEST_F(HostileInput, EmptyAndSeparatorOnlyInput) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(run({QString()}), 0);
    EXPECT_EQ(run({QStringLiteral(",,,,"), QStringLiteral(";;;")}), 0);
    EXPECT_EQ(run({QStringLiteral("\t\t\t")}), 0);
}

} // namespace
