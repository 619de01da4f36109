// The command line as a user meets it: what it says on standard error (rows
// dated today, profiles that no longer fit, usage mistakes), the account and
// stream options, the lists, and --verbose. Every OFX file is checked by real
// OFX clients.

#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

class CommandLineRun : public LedgrinProcessTest {
protected:
    // Each OFX file is validated and read back in one step, and the read-back result is returned
    // for further checks.
    OfxReadBack Check(const QString& ofx) { return CheckAndReadOfx(ofx); }
    QByteArray Bytes(const QString& name) {
        QFile file(Path(name));
        // A file that cannot be opened gives an empty array, so the checks that follow fail
        // instead of the test crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lines a run wrote to standard error.
    static QStringList ErrLines(const TLedgrinRun& run) {
        // Blank lines are dropped, so a trailing newline does not add an empty entry.
        return run.Err.split('\n', Qt::SkipEmptyParts);
    }
};

// Month-first US dates and signed amounts, one debit and one credit.
const QByteArray kStatement = "Date,Description,Amount\n"
                              "03/01/2024,SAFEWAY,-86.32\n"
                              "03/02/2024,PAYROLL,2450.00\n";

// A statement in a German bank's layout and the profile saved for it.
const QByteArray kGerman = "Datum;Text;Betrag\n"
                           "01.02.2024;Miete;-500,00\n"
                           "03.02.2024;Gehalt;2000,00\n"
                           "15.02.2024;Zinsen;1,00\n";
const QStringList kGermanProfile = {"DATE=Datum",  "MEMO=Text",   "AMOUNT=Betrag",
                                    "HASHEADER=1", "STARTLINE=1", "FIELDSEPARATOR=;"};

} // namespace

TEST_F(CommandLineRun, RowsWithoutAReadableDateAreNamedAndStillWritten) {
    Write("undated.csv", "Date,Description,Amount\n"
                         "03/01/2024,SAFEWAY,-86.32\n"
                         "Pending,COFFEE,-4.50\n"
                         "10/2009/09,TEA,-2.00\n"
                         ",WATER,-1.00\n");
    // Runs once plainly and once with --verbose. The date warnings appear either way.
    for (const QStringList& extra : {QStringList(), QStringList{"--verbose"}}) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        const TLedgrinRun run = Run(extra + QStringList{"undated.csv", "out.ofx"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QStringList lines = ErrLines(run);
        EXPECT_TRUE(lines.contains(
            "ledgrin: undated.csv:3: The date \"Pending\" cannot be read: the row is dated today."))
            << run.Err.toStdString();
        EXPECT_TRUE(lines.contains("ledgrin: undated.csv:4: The date \"10/2009/09\" cannot be "
                                   "read: the row is dated today."))
            << run.Err.toStdString();
        EXPECT_TRUE(lines.contains(
            "ledgrin: undated.csv:5: The date cell is empty: the row is dated today."))
            << run.Err.toStdString();
        // Exactly three rows are reported, even though verbose output adds other lines.
        EXPECT_EQ(run.Err.count("dated today"), 3);
        // Undated rows are still written, so all four rows become transactions.
        EXPECT_EQ(CountTransactions(Check(Path("out.ofx"))), 4);
    }

    // a long list is cut after the first hundred
    QByteArray many = "Date,Description,Amount\n";
    for (int i = 0; i < 103; ++i)
        many += "Pending,COFFEE,-1.00\n";
    Write("many.csv", many);
    const TLedgrinRun run = Run({"many.csv", "many.ofx"});
    EXPECT_EQ(run.ExitCode, 0);
    const QStringList lines = ErrLines(run);
    ASSERT_EQ(lines.size(), 101) << run.Err.toStdString();
    EXPECT_TRUE(lines.at(99).startsWith("ledgrin: many.csv:101: ")) << lines.at(99).toStdString();
    EXPECT_EQ(lines.last(), "ledgrin: many.csv: 3 more rows without a readable date: dated today.");
    EXPECT_EQ(CountTransactions(Check(Path("many.ofx"))), 103);
}

TEST_F(CommandLineRun, AProfileThatNoLongerFitsIsReported) {
    WriteProfile(config.path(), "Hausbank", kGermanProfile);
    struct Case {
        const char* name;
        QByteArray file;
        const char* message; // nullptr: nothing is said
    };
    // A profile that fits says nothing. Extra lines above the header make the profile's header
    // line miss, and the columns are recognised instead. A renamed date or amount column is named
    // in the message.
    const Case cases[] = {
        {"fits", kGerman, nullptr},
        {"lines above the header", "Konto;DE1234\n\n" + kGerman,
         "The profile \"Hausbank\" does not fit this file: its header line (line 1) holds none "
         "of its columns. The columns were recognised instead."},
        {"date column renamed", "Buchungstag;Text;Betrag\n01.02.2024;Miete;-500,00\n",
         "The profile \"Hausbank\" does not fit this file: the file has no date column "
         "\"Datum\"."},
        {"amount column renamed", "Datum;Text;Umsatz\n01.02.2024;Miete;-500,00\n",
         "The profile \"Hausbank\" does not fit this file: the file has no amount column "
         "\"Betrag\"."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own input and output names, so a file left by one case cannot satisfy
        // the next.
        const QString input = QStringLiteral("in%1.csv").arg(n);
        const QString output = QStringLiteral("out%1.ofx").arg(n++);
        Write(input, c.file);
        const TLedgrinRun run = Run({"Hausbank", input, output});
        if (!c.message) {
            EXPECT_EQ(run.ExitCode, 0);
            EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        } else {
            EXPECT_TRUE(run.Err.contains(input + ": " + QString::fromUtf8(c.message)))
                << run.Err.toStdString();
        }
        // A file that was written must still pass the OFX check, but it is not required to exist
        // when the profile did not fit.
        if (QFileInfo(Path(output)).isFile())
            Check(Path(output));
    }
}

// Guards profiles saved as UTF-8 without a byte-order mark: read as Windows-1252,
// "Empfänger" became "EmpfÃ¤nger" and matched no column.
TEST_F(CommandLineRun, AUtf8ProfileMatchesAccentedColumns) {
    Write("konto.csv", "Buchungstag;Empfänger;Betrag (€)\n"
                       "01.02.2024;Bäckerei Müller;-3,20\n"
                       "02.02.2024;Café Olé;-4,10\n");
    const QString folder = SettingsFolder(config.path()) + "/CSV Mappings";
    QDir().mkpath(folder);
    // The profile is UTF-8 with CRLF line endings and no byte-order mark, and its column names
    // contain accented letters and "€".
    WriteFile(folder, "Konto.csvmap",
              "DATE=Buchungstag\r\nNAME=Empfänger\r\nAMOUNT=Betrag (€)\r\nHASHEADER=1\r\n"
              "STARTLINE=1\r\nFIELDSEPARATOR=;\r\n");
    const TLedgrinRun run = Run({"--encoding", "Unicode", "Konto", "konto.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    ASSERT_EQ(CountTransactions(read), 2);
    // The Empfänger column, mapped as NAME, becomes the payee with its accents intact. The decimal
    // comma in "-4,10" becomes "-4.10".
    EXPECT_EQ(read.Accounts.first().Transactions.at(0).Payee, QStringLiteral("Bäckerei Müller"));
    EXPECT_EQ(read.Accounts.first().Transactions.at(1).Amount, "-4.10");
}

// Guards the statement's dates: they kept the first, month-first reading of a
// day-first file (DTSTART 2023-01-12, DTEND 2024-12-01).
TEST_F(CommandLineRun, StatementDatesFollowTheSettledDayMonthOrder) {
    // "12/01/2024" is ambiguous, but "15/01/2024" proves day first. That makes "01/12/2023" the
    // 1st of December 2023, the earliest date, and 15 January 2024 the latest.
    Write("lloyds.csv", "Transaction Date,Transaction Description,Debit Amount,Credit Amount\n"
                        "12/01/2024,TESCO,5.00,\n"
                        "01/12/2023,RENT,1.00,\n"
                        "15/01/2024,SALARY,,2.00\n");
    const TLedgrinRun run = Run({"lloyds.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    Check(Path("out.ofx"));
    const QByteArray ofx = Bytes("out.ofx");
    EXPECT_TRUE(ofx.contains("<DTSTART>20231201")) << ofx.constData();
    EXPECT_TRUE(ofx.contains("<DTEND>20240115")) << ofx.constData();
}

TEST_F(CommandLineRun, AccountNumberAndTypeForAFileOfOneAccount) {
    Write("a.csv", kStatement);
    // --account-id and --account-type set the only account of a file whose rows name no account.
    const TLedgrinRun run =
        Run({"--account-id", "4000123", "--account-type", "creditcard", "a.csv", "card.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("card.ofx"));
    ASSERT_EQ(read.Accounts.size(), 1);
    EXPECT_EQ(read.Accounts.first().Type, "creditcard");
    EXPECT_EQ(read.Accounts.first().AccountId, "4000123");

    // two accounts: which one is meant cannot be known, and nothing is written
    Write("two.csv", "Date,Account,Description,Amount\n"
                     "03/01/2024,1111,SAFEWAY,-86.32\n"
                     "03/02/2024,2222,PAYROLL,2450.00\n");
    // The Account column is mapped, so the two rows belong to accounts 1111 and 2222.
    WriteProfile(config.path(), "Joint",
                 {"DATE=Date", "ACCOUNTID=Account", "MEMO=Description", "AMOUNT=Amount",
                  "HASHEADER=1", "STARTLINE=1", "FIELDSEPARATOR=,"});
    const TLedgrinRun two = Run({"--account-id", "555", "Joint", "two.csv", "two.ofx"});
    // Exit code 2 marks a usage mistake, and the message ends with the hint to run --help.
    EXPECT_EQ(two.ExitCode, 2);
    EXPECT_TRUE(two.Err.contains("--account-id is for a file of one account; the input holds 2 "
                                 "accounts\nTry 'ledgrin --help'\n"))
        << two.Err.toStdString();
    EXPECT_FALSE(QFileInfo(Path("two.ofx")).exists());
}

TEST_F(CommandLineRun, AProfilesOutputValuesApplyAndTheCommandLineWins) {
    Write("konto.csv", kGerman);
    // OUTPUT... lines add the account ID, account type and currency to write.
    WriteProfile(config.path(), "Spar",
                 kGermanProfile + QStringList{"OUTPUTACCOUNTID=DE99",
                                              "OUTPUTACCOUNTOFXTYPE=SAVINGS",
                                              "OUTPUTCURRENCY=EUR"});
    const TLedgrinRun run = Run({"Spar", "konto.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    ASSERT_EQ(read.Accounts.size(), 1);
    EXPECT_EQ(read.Accounts.first().AccountId, "DE99");
    // The currency is upper-cased before comparing, so its letter case in the file is not tested.
    EXPECT_EQ(read.Accounts.first().Currency.toUpper(), "EUR");
    EXPECT_TRUE(Bytes("out.ofx").contains("<ACCTTYPE>SAVINGS"));

    // An --account-id on the command line overrides the profile's OUTPUTACCOUNTID.
    ASSERT_EQ(Run({"--account-id", "777", "Spar", "konto.csv", "own.ofx"}).ExitCode, 0);
    EXPECT_EQ(Check(Path("own.ofx")).Accounts.first().AccountId, "777");
}

TEST_F(CommandLineRun, UsageMistakesSayWhatIsWrongInOneLine) {
    Write("a.csv", kStatement);
    struct Case {
        QStringList args;
        const char* problem;
    };
    // Each mistake gives exit code 2 and exactly two lines on standard error: "ledgrin: " with the
    // problem, then the hint to run --help. Nothing goes to standard output.
    const Case cases[] = {
        {{"--frobnicate", "a.csv", "o.ofx"}, "unknown option --frobnicate"},
        {{"-x", "a.csv", "o.ofx"}, "unknown option -x"},
        {{"a.csv", "o.ofx", "--target"}, "option --target needs a value"},
        {{"--verbose=1", "a.csv", "o.ofx"}, "option --verbose takes no value"},
        // {"a.csv"} alone opens the window with a.csv loaded (tests/gui).
        {{"--preview", "--list-targets"}, "--preview and --list-targets cannot be used together"},
        {{"--account-type", "BROKERAGE", "a.csv", "o.ofx"},
         "--account-type: \"BROKERAGE\" is not one of: CHECKING, SAVINGS, CREDITCARD, "
         "CREDITLINE, INVESTMENT"},
        {{"-", "-", "o.ofx"}, "standard input (\"-\") can be read only once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TLedgrinRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Err, "ledgrin: " + QString::fromUtf8(c.problem) + "\nTry 'ledgrin --help'\n");
        EXPECT_TRUE(run.Out.isEmpty());
    }
    // None of the cases writes the output file.
    EXPECT_FALSE(QFileInfo(Path("o.ofx")).exists());
}

TEST_F(CommandLineRun, HelpVersionAndLists) {
    const TLedgrinRun help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("Usage: ledgrin")) << help.Out.toStdString();
    // -h prints the same text as --help.
    EXPECT_EQ(Run({"-h"}).Out, help.Out);
    const TLedgrinRun version = Run({"-V"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(version.Out.startsWith("ledgrin ")) << version.Out.toStdString();

    const TLedgrinRun targets = Run({"--list-targets"});
    EXPECT_EQ(targets.ExitCode, 0);
    const QStringList names = targets.Out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(names.first(), "Regular OFX");
    EXPECT_TRUE(names.contains("YNAB"));
    EXPECT_TRUE(names.contains(QStringLiteral("Domínio Contábil")));

    // With no profiles saved the list is empty. Card is listed before Hausbank although it was
    // saved second.
    EXPECT_EQ(Run({"--list-profiles"}).Out, "");
    WriteProfile(config.path(), "Hausbank", kGermanProfile);
    WriteProfile(config.path(), "Card", kGermanProfile);
    EXPECT_EQ(Run({"--list-profiles"}).Out, "Card\nHausbank\n");
}

TEST_F(CommandLineRun, MessagesSpeakOfTheCommandLine) {
    Write("empty.csv", "");
    // The file begins with the ZIP signature that .xlsx workbooks start with, but the rest is not
    // a workbook.
    Write("broken.xlsx", "PK\x03\x04 not really a workbook");
    QDir(work.path()).mkdir("statements");
    struct Case {
        const char* input;
        const char* said;
    };
    const Case cases[] = {
        {"empty.csv", "--preview and --show-mapping show what was read."},
        {"broken.xlsx", "broken.xlsx: Cannot read this workbook"},
        {"statements", "statements: This is a folder, not a file"},
    };
    // Each unusable input gives exit code 1. The message names the input and never refers to
    // window parts such as tabs, clicks or pasting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TLedgrinRun run = Run({c.input, "out.ofx"});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.said))) << run.Err.toStdString();
        for (const char* window : {"source tab", "click", "Paste", "Input encoding"})
            EXPECT_FALSE(run.Err.contains(window)) << run.Err.toStdString();
    }
}

TEST_F(CommandLineRun, StandardInputAndOutput) {
    // a statement from standard input, the OFX file to standard output
    const TLedgrinRun run = RunWithInput({"-", "-"}, kStatement);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    // The OFX text goes to standard output. It is saved under work only so it can be validated.
    EXPECT_TRUE(run.OutBytes.startsWith("OFXHEADER:100"));
    WriteFile(work.path(), "piped.ofx", run.OutBytes);
    EXPECT_EQ(CountTransactions(Check(Path("piped.ofx"))), 2);
    // The run wrote no file of its own into the work folder: piped.ofx, saved by the test, is the
    // only one there.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{"piped.ofx"});

    // messages name standard input, not a stand-in file
    const TLedgrinRun pending =
        RunWithInput({"-", "out.ofx"}, "Date,Description,Amount\nPending,COFFEE,-4.50\n");
    EXPECT_EQ(pending.ExitCode, 0);
    EXPECT_TRUE(pending.Err.startsWith("ledgrin: standard input:2: The date \"Pending\""))
        << pending.Err.toStdString();
    EXPECT_EQ(CountTransactions(Check(Path("out.ofx"))), 1);

    const TLedgrinRun preview = RunWithInput({"--preview", "-"}, kStatement);
    EXPECT_EQ(preview.ExitCode, 0);
    // A preview prints the header line and one line per row: 3 lines for two rows.
    EXPECT_EQ(preview.Out.count('\n'), 3);

    // a preview shows such a row without a date
    const TLedgrinRun undated =
        RunWithInput({"--preview", "-"}, "Date,Description,Amount\nPending,COFFEE,-4.50\n");
    // In a preview an unreadable date leaves the row undated rather than dated today.
    EXPECT_EQ(undated.Err, "ledgrin: standard input:2: The date \"Pending\" cannot be read: the "
                           "row has no date.\n");
}

TEST_F(CommandLineRun, VerboseTellsWhatWasRecognisedAndWritten) {
    Write("de.csv", kGerman);
    const TLedgrinRun run = Run({"-v", "de.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // --verbose reports on standard error, and standard output stays empty.
    EXPECT_TRUE(run.Out.isEmpty());
    // Reports in order: how columns were found, the separator, the header line, the column
    // mapping, the date order with the cell that proves it, rows read, and a summary of what was
    // written.
    const QStringList expected = {
        "ledgrin: de.csv: profile: none, columns recognised",
        "ledgrin: de.csv: separator: semicolon",
        "ledgrin: de.csv: header line: 1",
        "ledgrin: de.csv: columns: DATE=Datum, MEMO=Text, AMOUNT=Betrag",
        "ledgrin: de.csv: date order: D/M/Y, proved by \"15.02.2024\"",
        "ledgrin: de.csv: 3 transactions read",
        "ledgrin: 3 transactions in 1 statement written to out.ofx",
    };
    EXPECT_EQ(ErrLines(run), expected) << run.Err.toStdString();
    Check(Path("out.ofx"));

    // one statement per transaction for Ariett
    Write("a.csv", kStatement);
    const TLedgrinRun ariett = Run({"--verbose", "--target", "Ariett", "a.csv", "ariett.ofx"});
    EXPECT_TRUE(ariett.Err.endsWith("ledgrin: 2 transactions in 2 statements written to "
                                    "ariett.ofx\n"))
        << ariett.Err.toStdString();
    // With the Ariett target each transaction gets its own statement, so two rows read back as two
    // accounts.
    EXPECT_EQ(Check(Path("ariett.ofx")).Accounts.size(), 2);
}

TEST_F(CommandLineRun, PreviewLeavesOutColumnsEmptyInEveryRow) {
    Write("a.csv", kStatement);
    const TLedgrinRun run = Run({"--preview", "a.csv"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Only columns with a value in some row appear, in header order. Description fills both Name
    // and Memo.
    EXPECT_EQ(lines.at(0), "Row #\tDate\tAmount\tDeposit\tWithdrawal\tName (Payee/r)\tMemo");
    EXPECT_EQ(lines.at(1), "1\t03/01/2024\t-86.32\t\t86.32\tSAFEWAY\tSAFEWAY");

    // a column with a value in one row stays, empty in the others
    Write("b.csv", "Date,Description,Amount,Balance\n"
                   "03/01/2024,SAFEWAY,-86.32,\n"
                   "03/02/2024,PAYROLL,2450.00,2363.68\n");
    const TLedgrinRun balance = Run({"--preview", "b.csv"});
    ASSERT_EQ(balance.ExitCode, 0) << balance.Err.toStdString();
    // Balance is empty in the first row but set in the second, so the column is kept.
    EXPECT_TRUE(balance.Out.startsWith("Row #\tDate\tAmount\tDeposit\tWithdrawal\tName "
                                       "(Payee/r)\tMemo\tBalance\n"))
        << balance.Out.toStdString();
}

TEST_F(CommandLineRun, LedgerBalanceComesFromTheBalanceColumnUnlessEntered) {
    Write("b.csv", "Date,Description,Amount,Balance\n"
                   "03/02/2024,PAYROLL,2450.00,2363.68\n"
                   "03/01/2024,SAFEWAY,-86.32,-86.32\n");
    ASSERT_EQ(Run({"b.csv", "read.ofx"}).ExitCode, 0);
    // 2363.68 comes from the row that is both first in the file and latest in date.
    EXPECT_EQ(Check(Path("read.ofx")).Accounts.first().Balance, "2363.68");
    ASSERT_EQ(Run({"--balance", "100", "b.csv", "entered.ofx"}).ExitCode, 0);
    // An entered --balance overrides the Balance column and is written with two decimals.
    EXPECT_EQ(Check(Path("entered.ofx")).Accounts.first().Balance, "100.00");
}
