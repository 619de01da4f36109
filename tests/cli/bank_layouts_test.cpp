// Statements in the layouts real banks export (made-up rows, kept in
// tests/fixtures/banks): each converts through the built program to a file the
// OFX check accepts, with the dates, signed amounts and texts a person reads in
// the statement. These run without ../shared.

#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

// One transaction as a person reads it in the statement.
struct TSeen {
    int Index;          // position in the OFX file (the statement's row order)
    const char* Date;   // "YYYY-MM-DD"
    const char* Amount; // signed, as ofxparse prints it
    const char* Type;   // "debit", "credit", "check"
    const char* Text;   // found in the payee or the memo
};

// Facts the converter reads wrong today, each named with the reason. Such a
// fact is checked to be still wrong, so the row fails (and is updated) once
// recognition reads it right.
enum TFact { kNone = 0, kAmount = 1, kText = 2 };

struct TBankLayout {
    const char* File;
    const char* Layout; // what makes it telling
    QStringList Options;
    int Transactions;
    std::vector<TSeen> Seen;
    int KnownWrong = kNone;  // TFact bits
    const char* Reason = ""; // why they are wrong
};

void PrintTo(const TBankLayout& layout, std::ostream* os) {
    *os << layout.File;
}

const TBankLayout kLayouts[] = {
    {"us-checking-posting-date.csv",
     "US checking: Details, Posting Date, signed Amount, a Type column and a check column",
     {},
     6,
     {{0, "2024-03-28", "-41.17", "debit", "SHELL OIL"},
      {1, "2024-03-25", "-250.00", "check", "CHECK 1187"},
      {3, "2024-03-15", "2104.33", "credit", "NORTHWIND TRADERS"},
      {5, "2024-03-04", "-63.08", "debit", "TRADER JOES"}}},
    {"card-debit-credit-columns.csv",
     "card export: ISO dates, separate Debit and Credit columns, a category",
     {},
     5,
     {{0, "2024-04-18", "-6.75", "debit", "BLUE BOTTLE COFFEE"},
      {2, "2024-04-12", "412.50", "credit", "AUTOPAY"},
      {4, "2024-04-02", "-15.49", "debit", "NETFLIX"}}},
    {"uk-day-month-account-column.csv",
     "UK bank: day first (proved by 13/02), an account column, the text in Memo",
     {},
     5,
     {{0, "2024-02-05", "-12.99", "debit", "SPOTIFY"},
      {1, "2024-02-08", "1850.00", "credit", "ACME WIDGETS"},
      {3, "2024-02-21", "-800.00", "debit", "RENT MARCH"}}},
    {"de-semicolon-decimal-comma.cp1252.csv",
     "German bank in Windows-1252: ';', quoted cells, dotted dates, '2.345,67'",
     {"--encoding", "Unicode"},
     4,
     {{0, "2024-01-02", "-78.00", "debit", "Stadtwerke Münster"},
      {1, "2024-01-05", "2345.67", "credit", "Müller & Söhne"},
      {2, "2024-01-10", "-1203.45", "debit", "REWE"},
      {3, "2024-01-15", "-950.00", "debit", "Grundstücksverwaltung Weiß"}}},
    {"fr-libelle-montant.utf8.csv",
     "French bank in UTF-8: ';', day first, '1 250,00'",
     {"--encoding", "Unicode"},
     5,
     {{0, "2024-01-03", "-54.20", "debit", "Prélèvement EDF"},
      {1, "2024-01-07", "1250.00", "credit", "Société Générale"},
      {4, "2024-01-31", "-2.00", "debit", "2€ par mois"}}},
};

class BankLayouts : public testing::TestWithParam<TBankLayout> {};

} // namespace

TEST_P(BankLayouts, ConvertToWhatThePersonReads) {
    const TBankLayout& layout = GetParam();
    SCOPED_TRACE(layout.Layout);
    ASSERT_TRUE(OfxToolsAvailable()) << "install opensp, ofx and python3-ofxparse";
    const QString input =
        sourceDir() + QStringLiteral("/tests/fixtures/banks/") + QString::fromUtf8(layout.File);
    ASSERT_TRUE(QFileInfo(input).isFile()) << input.toStdString();
    QTemporaryDir config, work;
    const QString output = work.filePath("out.ofx");
    const TLedgrinRun run =
        RunLedgrinProcess(layout.Options + QStringList{input, output}, config.path(), work.path());
    ASSERT_TRUE(run.Finished);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    EXPECT_TRUE(OfxValidates(output));
    const OfxReadBack read = ReadOfx(output);
    ASSERT_TRUE(read.Ok()) << read.Error.toStdString();
    ASSERT_EQ(read.Accounts.size(), 1);
    const QList<OfxTransaction>& transactions = read.Accounts.first().Transactions;
    ASSERT_EQ(transactions.size(), layout.Transactions);
    const auto check = [&layout](TFact fact, bool right) {
        if (layout.KnownWrong & fact)
            EXPECT_FALSE(right) << "now read right: drop the known fault (" << layout.Reason << ")";
        else
            EXPECT_TRUE(right);
    };
    for (const TSeen& seen : layout.Seen) {
        SCOPED_TRACE(testing::Message() << "transaction " << seen.Index);
        const OfxTransaction& t = transactions.at(seen.Index);
        EXPECT_TRUE(t.Date.startsWith(QLatin1String(seen.Date))) << t.Date.toStdString();
        SCOPED_TRACE(testing::Message()
                     << "amount " << t.Amount.toStdString() << " (" << t.Type.toStdString()
                     << "), payee '" << t.Payee.toStdString() << "', memo '" << t.Memo.toStdString()
                     << "'");
        check(kAmount,
              t.Amount == QString::fromUtf8(seen.Amount) && t.Type == QString::fromUtf8(seen.Type));
        const QString text = QString::fromUtf8(seen.Text);
        check(kText, t.Payee.contains(text) || t.Memo.contains(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BankLayouts, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<TBankLayout>& info) {
                             std::string name;
                             for (const char* p = info.param.File; *p && *p != '.'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
