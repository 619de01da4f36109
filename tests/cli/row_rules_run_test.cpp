// The rules beyond the literal conversion, seen from the command line: what they
// change in the OFX file and what --verbose says about it.

#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

class RowRulesRun : public LedgrinProcessTest {
protected:
    // Returns the read-back file after CheckAndReadOfx has run its checks on it.
    OfxReadBack Check(const QString& ofx) { return CheckAndReadOfx(ofx); }
    static QStringList ErrLines(const TLedgrinRun& run) {
        // SkipEmptyParts drops the empty piece after the final newline, so each element is a whole
        // message line to compare exactly.
        return run.Err.split('\n', Qt::SkipEmptyParts);
    }
    // Date and amount of each transaction read back, "2018-01-03 -2.90".
    static QStringList Rows(const OfxReadBack& read) {
        // Walks every account in file order, keeping only the first ten characters of the date,
        // the day, as in the example above.
        QStringList rows;
        for (const OfxAccount& account : read.Accounts)
            for (const OfxTransaction& t : account.Transactions)
                rows.append(t.Date.left(10) + ' ' + t.Amount);
        return rows;
    }
};

// Day-first dates with two-digit years, and the opening and closing balance as rows.
const QByteArray kPostal = "Data;Valuta;Addebiti;Accrediti;Descrizione operazioni\n"
                           "31/12/17;;;26.851,95;SALDO INIZIALE\n"
                           "03/01/18;03/01/18;2,90;;IMPOSTA DI BOLLO\n"
                           "13/01/18;13/01/18;250,00;;RICARICA POSTEPAY\n"
                           "31/01/18;;;28.359,05;|SALDO FINALE\n";

TEST_F(RowRulesRun, BalanceRowsGoAndTheDatesChooseTheirOrder) {
    Write("it.csv", kPostal);
    const TLedgrinRun run = Run({"-v", "it.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList lines = ErrLines(run);
    EXPECT_TRUE(lines.contains("ledgrin: it.csv: date order: D/M/Y, chosen by the dates: "
                               "\"13/01/18\" reads only day-first"))
        << run.Err.toStdString();
    EXPECT_TRUE(lines.contains("ledgrin: it.csv:2: row dropped, a balance row: \"SALDO INIZIALE\""))
        << run.Err.toStdString();
    EXPECT_TRUE(lines.contains("ledgrin: it.csv:5: row dropped, a balance row: \"|SALDO FINALE\""))
        << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    // A value in the Addebiti column comes out negative. "2,90" with a decimal comma becomes
    // -2.90, and the two balance rows leave only these two transactions.
    EXPECT_EQ(Rows(read), QStringList({"2018-01-03 -2.90", "2018-01-13 -250.00"}));

    // without -v nothing is said, and the file is the same
    const TLedgrinRun quiet = Run({"it.csv", "quiet.ofx"});
    // Without -v the run writes nothing to stderr, not even the dropped-row notes.
    EXPECT_EQ(quiet.Err, "");
    EXPECT_EQ(Rows(Check(Path("quiet.ofx"))), Rows(read));

    // an order the user names is kept
    const TLedgrinRun named = Run({"--date-format", "M/D/Y", "-v", "it.csv", "named.ofx"});
    EXPECT_TRUE(
        ErrLines(named).contains("ledgrin: it.csv: date order: M/D/Y, set by --date-format"))
        << named.Err.toStdString();
    // Under M/D/Y, "03/01/18" reads as 1 March, while "13/01/18" still comes out as 13 January.
    // The rows keep their file order, not date order.
    EXPECT_EQ(Rows(Check(Path("named.ofx"))),
              QStringList({"2018-03-01 -2.90", "2018-01-13 -250.00"}));
}

// A card export that writes charges positive and the payment negative.
const QByteArray kCard = "Date,Description,Amount\n"
                         "03/01/2024,SHELL OIL,45.10\n"
                         "03/02/2024,AMAZON MKTPLACE,19.99\n"
                         "03/04/2024,STARBUCKS,5.25\n"
                         "03/05/2024,NETFLIX.COM,15.49\n"
                         "03/09/2024,PAYMENT - THANK YOU,-500.00\n"
                         "03/12/2024,WHOLE FOODS,82.30\n";

// Five of the six amounts are positive, and the one negative row is the payment, which is what
// sets off the reversal.
TEST_F(RowRulesRun, ACardFileWithChargesPositiveIsReversedOnce) {
    Write("card.csv", kCard);
    const QStringList reversed = {"2024-03-01 -45.10", "2024-03-02 -19.99", "2024-03-04 -5.25",
                                  "2024-03-05 -15.49", "2024-03-09 500.00", "2024-03-12 -82.30"};
    const TLedgrinRun run = Run({"-v", "card.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(ErrLines(run).contains(
        "ledgrin: card.csv: signs reversed, a card file with charges positive: 5 of 6 amounts "
        "positive, the negative ones payments or refunds"))
        << run.Err.toStdString();
    EXPECT_EQ(Rows(Check(Path("out.ofx"))), reversed);

    // the switch reverses it as well, once
    const TLedgrinRun forced = Run({"-v", "--positive-charges", "card.csv", "forced.ofx"});
    // With the switch the detection message is absent and the result equals the detected one. The
    // two do not stack into a double reversal that would restore the original signs.
    EXPECT_FALSE(forced.Err.contains("signs reversed")) << forced.Err.toStdString();
    EXPECT_EQ(Rows(Check(Path("forced.ofx"))), reversed);

    // a negative row that is no payment: the signs are as written
    QByteArray refund = kCard;
    // With "HOME DEPOT" the negative row no longer looks like a payment, so the file is read as a
    // bank file and nothing is reversed.
    refund.replace("PAYMENT - THANK YOU", "HOME DEPOT");
    Write("bank.csv", refund);
    const TLedgrinRun bank = Run({"-v", "bank.csv", "bank.ofx"});
    EXPECT_FALSE(bank.Err.contains("signs reversed")) << bank.Err.toStdString();
    // Index 4 is the fifth row, the 03/09 one, kept negative as written.
    EXPECT_EQ(Rows(Check(Path("bank.ofx"))).at(4), "2024-03-09 -500.00");
}

// Whatever settled the day/month order, --verbose names it.
TEST_F(RowRulesRun, VerboseSaysWhyTheDateOrderIsWhatItIs) {
    // Each case gives the rows after a fixed header, any options, and the exact verbose line
    // expected after "ledgrin: d.csv: ".
    const struct {
        const char* why;
        const char* rows; // after the header Date,Memo,Amount
        QStringList options;
        const char* line;
    } cases[] = {
        {"a date proves it",
         "01/02/2024,A,-1.00\n15/02/2024,B,-2.00\n",
         {},
         "date order: D/M/Y, proved by \"15/02/2024\""},
        {"the user names it",
         "01/02/09,A,-1.00\n05/02/09,B,-2.00\n",
         {"--date-format", "D/M/Y"},
         "date order: D/M/Y, set by --date-format"},
        {"the dates cannot tell",
         "01/05/09,A,-1.00\n05/01/09,B,-2.00\n",
         {},
         "date order: M/D/Y, the input date setting; the dates read month-first and day-first "
         "alike"},
        {"written year-first",
         "2019-11-02,A,-1.00\n2019-11-10,B,-2.00\n",
         {},
         "date order: Y/M/D, written year-first: \"2019-11-02\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Write("d.csv", QByteArray("Date,Memo,Amount\n") + c.rows);
        // The options go before -v and the file names, the same order as in the other runs.
        const TLedgrinRun run = Run(QStringList(c.options) << "-v"
                                                           << "d.csv"
                                                           << "d.ofx");
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(ErrLines(run).contains(QStringLiteral("ledgrin: d.csv: ") + c.line))
            << run.Err.toStdString();
        // Called for the checks it runs on the file; the read-back value is not needed here.
        Check(Path("d.ofx"));
    }
}

} // namespace
