// The quiet conversion as a user runs it: the built program, a fresh settings
// folder, statements of several layouts and encodings, and every OFX file it
// writes checked by real OFX clients.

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

// The tests use the base fixture's Run, Write, Path and the config and work folders. The relative
// names passed to Write and Run refer to the same files that Path names. Check routes every
// written output through CheckAndReadOfx, so a test both validates the file and inspects its
// parsed accounts in one call.
class Convert : public LedgrinProcessTest {
protected:
    // Runs the OFX check (or, without its tools, ofxdump) and reads the file
    // back with ofxparse.
    OfxReadBack Check(const QString& ofx) { return CheckAndReadOfx(ofx); }
};

// Three CRLF-terminated rows under a Date,Description,Amount header: a negative purchase, a
// positive deposit and a check whose number sits in the description. Tests that convert it expect
// exactly 3 transactions, the first dated 2024-03-01.
const QByteArray kSmallStatement = "Date,Description,Amount\r\n"
                                   "03/01/2024,POS PURCHASE SAFEWAY #1423 BELLEVUE WA,-86.32\r\n"
                                   "03/02/2024,PAYROLL DEPOSIT ACME CORP,2450.00\r\n"
                                   "03/04/2024,CHECK 1042,-120.00\r\n";

// The example is read from the source tree rather than the work folder, so this test also covers
// input given as an absolute path outside the working directory.
QString Example() {
    return sourceDir() + QStringLiteral("/examples/checking-2024-03.csv");
}

} // namespace

TEST_F(Convert, TheShippedExample) {
    const TLedgrinRun run = Run({Example(), Path("out.ofx")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // A clean conversion says nothing on the error stream. Any warning, such as a row falling back
    // to today's date, would fail here.
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    ASSERT_EQ(read.Accounts.size(), 1);
    const OfxAccount& account = read.Accounts.first();
    EXPECT_EQ(account.Type, "bank");
    EXPECT_EQ(account.AccountId, "10000001");
    EXPECT_EQ(account.Currency.toUpper(), "USD");
    // The shipped example must yield exactly 26 transactions. Index 0 is the payroll credit on
    // 2024-03-01 and index 3 is check 1042, so the output keeps the file's row order.
    ASSERT_EQ(account.Transactions.size(), 26);
    const OfxTransaction& payroll = account.Transactions.at(0);
    EXPECT_EQ(payroll.Amount, "2450.00");
    EXPECT_EQ(payroll.Type, "credit");
    EXPECT_TRUE(payroll.Date.startsWith("2024-03-01")) << payroll.Date.toStdString();
    const OfxTransaction& check = account.Transactions.at(3);
    EXPECT_EQ(check.Amount, "-120.00");
    EXPECT_EQ(check.Type, "check");
    // The check number is expected as its own field, not only inside the memo, and the transaction
    // type is "check" rather than debit.
    EXPECT_EQ(check.CheckNum, "1042");
    // a UTF-8 file without byte-order mark: the accented name arrives intact
    // (reduced to ASCII by the Western output encoding)
    EXPECT_TRUE(account.Transactions.at(7).Memo.contains("CAFE LUMIERE"))
        << account.Transactions.at(7).Memo.toStdString();
}

// Upper-case extensions must still be recognised. If "OUT.OFX" were not taken as an output, the
// run would not be quiet and no file would be written.
TEST_F(Convert, UpperCaseOfxMakesAQuietRun) {
    Write("A.CSV", kSmallStatement);
    const TLedgrinRun run = Run({"A.CSV", "OUT.OFX"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(CountTransactions(Check(Path("OUT.OFX"))), 3);
}

// With several inputs, the last argument is the single output. January's two rows come before
// February's one, so the last transaction is the rent at -900.00.
TEST_F(Convert, SeveralInputsIntoOneFile) {
    Write("jan.csv",
          "Date,Description,Amount\n01/05/2024,COFFEE,-4.50\n01/20/2024,SALARY,100.00\n");
    Write("feb.csv", "Date,Description,Amount\n02/05/2024,RENT,-900.00\n");
    const TLedgrinRun run = Run({"jan.csv", "feb.csv", "both.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("both.ofx"));
    // the same bank's files without account numbers stay one account
    ASSERT_EQ(read.Accounts.size(), 1);
    EXPECT_EQ(read.Accounts.first().Transactions.size(), 3);
    EXPECT_EQ(read.Accounts.first().Transactions.last().Amount, "-900.00");
}

// The profile has no header (HASHEADER=0) and uses ";" as separator, so columns are numbered
// Field1 to Field4. The mapping puts column 2 in the payee and column 3 in the memo, which the
// read-back checks.
TEST_F(Convert, ProfileNamedFirst) {
    // no header; the profile reads the payee from the second column
    Write("plain.csv", "2024-03-01;ACME STORES;Groceries week 9;-54.10\n"
                       "2024-03-02;CITY PARKING;Garage level 2;-12.00\n");
    WriteProfile(config.path(), "MyBank",
                 {"DATE=Field1", "MEMO=Field3", "AMOUNT=Field4", "NAME=Field2", "HASHEADER=0",
                  "STARTLINE=1", "FIELDSEPARATOR=;"});
    const TLedgrinRun run = Run({"MyBank", "plain.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    ASSERT_EQ(CountTransactions(read), 2);
    EXPECT_EQ(read.Accounts.first().Transactions.first().Payee, "ACME STORES");
    EXPECT_EQ(read.Accounts.first().Transactions.first().Memo, "Groceries week 9");

    // a first argument without such a profile is an input position: reported
    const TLedgrinRun missing = Run({"NoSuchProfile", "plain.csv", "out2.ofx"});
    // An unknown first argument is not an error about profiles. It is taken as a missing input,
    // which gives status 1 while plain.csv still converts.
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains("NoSuchProfile: The file does not exist."))
        << missing.Err.toStdString();
    EXPECT_TRUE(QFileInfo(Path("out2.ofx")).isFile()); // the file is still written
}

// The profile file sits in the settings folder, one level above the profiles folder. "../evil"
// must therefore never be looked up as a profile, only as an input path, which does not exist in
// the work folder.
TEST_F(Convert, ProfileNamesNeverLeaveTheProfilesFolder) {
    Write("a.csv", kSmallStatement);
    // a profile file beside the profiles folder, named through ".."
    WriteFile(SettingsFolder(config.path()), "evil.csvmap", "DATE=Nothing\r\nHASHEADER=1\r\n");
    const TLedgrinRun run = Run({"../evil", "a.csv", "out.ofx"});
    EXPECT_EQ(run.ExitCode, 1); // "../evil" is an input that does not exist
    EXPECT_TRUE(run.Err.contains("../evil: The file does not exist.")) << run.Err.toStdString();
    // The missing input does not stop the real one: all 3 rows of a.csv are still written.
    EXPECT_EQ(CountTransactions(Check(Path("out.ofx"))), 3);

    // a stored current profile of that kind is refused with a message
    WriteSettings(config.path(), {"CurrentProfile=../evil", "installed=45000"});
    const TLedgrinRun stored = Run({"a.csv", "out3.ofx"});
    EXPECT_EQ(stored.ExitCode, 0);
    EXPECT_TRUE(stored.Err.contains("../evil: This profile name cannot be used"))
        << stored.Err.toStdString();
}

// Three settings act at once. D/M/Y reads 05/03/2024 as 5 March. The credit-card switch turns
// 10.00 into -10.00. The payee rule "SHOP*" turns "SHOP 42 MAIN ST" into "Corner Shop". The third
// argument to WriteSettings is extra raw settings text holding the rule list.
TEST_F(Convert, ParsingOptionsAndRulesComeFromTheSettings) {
    Write("eu.csv", "Date,Description,Amount\n05/03/2024,SHOP 42 MAIN ST,10.00\n");
    WriteSettings(config.path(), {"inputdateformat=D/M/Y", "creditcardswitch=1", "payeemapping=1"},
                  "[main_payeemapping]\n0=SHOP*=Corner Shop\n");
    const TLedgrinRun run = Run({"eu.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    ASSERT_EQ(CountTransactions(read), 1);
    const OfxTransaction& t = read.Accounts.first().Transactions.first();
    EXPECT_TRUE(t.Date.startsWith("2024-03-05")) << t.Date.toStdString();
    EXPECT_EQ(t.Amount, "-10.00"); // "Positive" charges: the sign is reversed
    EXPECT_EQ(t.Payee, "Corner Shop");

    // the command line's options win over the settings
    const TLedgrinRun us = Run({"--date-format", "M/D/Y", "eu.csv", "us.ofx"});
    ASSERT_EQ(us.ExitCode, 0) << us.Err.toStdString();
    const OfxReadBack usRead = Check(Path("us.ofx"));
    ASSERT_EQ(CountTransactions(usRead), 1);
    EXPECT_TRUE(usRead.Accounts.first().Transactions.first().Date.startsWith("2024-05-03"));
}

// The default target groups all 3 rows of the statement into one account. The later settings
// writes switch the target for the following runs only.
TEST_F(Convert, TheStoredTargetGroupsAndWritesAlike) {
    Write("a.csv", kSmallStatement);
    const TLedgrinRun regular = Run({"a.csv", "regular.ofx"});
    ASSERT_EQ(regular.ExitCode, 0) << regular.Err.toStdString();
    EXPECT_EQ(Check(Path("regular.ofx")).Accounts.size(), 1);

    // Under the Ariett target, each of the 3 transactions becomes its own statement, so the reader
    // sees 3 accounts.
    WriteSettings(config.path(), {"ofxversion=Ariett"});
    const TLedgrinRun ariett = Run({"a.csv", "ariett.ofx"});
    ASSERT_EQ(ariett.ExitCode, 0) << ariett.Err.toStdString();
    // every transaction gets its own statement
    EXPECT_EQ(Check(Path("ariett.ofx")).Accounts.size(), 3);

    // and the writer writes for the same target: PeachTree's dates have no time
    WriteSettings(config.path(), {"ofxversion=PeachTree"});
    ASSERT_EQ(Run({"a.csv", "peach.ofx"}).ExitCode, 0);
    QFile peach(Path("peach.ofx"));
    ASSERT_TRUE(peach.open(QIODevice::ReadOnly));
    EXPECT_TRUE(peach.readAll().contains("<DTPOSTED>20240301\r\n"));
}

// Every command-line value here differs from the stored DefaultBankID and DefaultCurrency, so a
// match proves the option was used. --deterministic-reference makes transaction ids start with
// "R".
TEST_F(Convert, OutputOptionsOnTheCommandLine) {
    Write("a.csv", kSmallStatement);
    WriteSettings(config.path(), {"DefaultBankID=555555555", "DefaultCurrency=GBP"});
    const TLedgrinRun run = Run({"--currency", "EUR", "--bank-id", "021000021", "--balance",
                                 "1000.50", "--deterministic-reference", "a.csv", "out.ofx"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    ASSERT_EQ(read.Accounts.size(), 1);
    EXPECT_EQ(read.Accounts.first().Currency.toUpper(), "EUR");
    EXPECT_EQ(read.Accounts.first().RoutingNumber, "021000021");
    EXPECT_EQ(read.Accounts.first().Balance, "1000.50");
    EXPECT_TRUE(read.Accounts.first().Transactions.first().Id.startsWith("R"));

    // without options the writer keeps its start values, whatever the settings say
    ASSERT_EQ(Run({"a.csv", "plain.ofx"}).ExitCode, 0);
    const OfxReadBack plain = Check(Path("plain.ofx"));
    ASSERT_EQ(plain.Accounts.size(), 1);
    EXPECT_EQ(plain.Accounts.first().Currency.toUpper(), "USD");
    EXPECT_EQ(plain.Accounts.first().RoutingNumber, "122000661");
}

// Each case converts the same two accented rows from a different byte form. Output is forced to
// Unicode so the accents can survive; the Western output in the shipped-example test reduces them
// to ASCII.
TEST_F(Convert, EncodingsOfTheSameStatement) {
    const QString text = QStringLiteral("Date,Description,Amount\r\n"
                                        "03/01/2024,Müller Bäckerei,-3.20\r\n"
                                        "03/02/2024,Café Olé,-4.10\r\n");
    struct Case {
        const char* file;
        QByteArray bytes;
        QStringList options;
    };
    // UTF-16LE is built by hand: the FF FE mark, then the low byte and high byte of each
    // character. For example, "ü" (U+00FC) becomes FC 00. Every character here is a single UTF-16
    // unit, so this is complete.
    QByteArray utf16 = QByteArray("\xFF\xFE");
    for (QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    // toLatin1 serves as Windows-1252 input because ü, ä and é share the same single bytes in both
    // encodings. The last two cases name the encoding instead of leaving it to detection.
    const Case cases[] = {
        {"utf8.csv", text.toUtf8(), {}},
        {"utf8bom.csv", "\xEF\xBB\xBF" + text.toUtf8(), {}},
        {"cp1252.csv", text.toLatin1(), {}},
        {"utf16.csv", utf16, {}},
        {"chosen.csv", text.toUtf8(), {"--input-encoding", "UTF8"}},
        {"western.csv", text.toLatin1(), {"--input-encoding", "Western"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.bytes);
        const QString out = QString::fromUtf8(c.file) + ".ofx";
        // Per-case options go before the fixed ones. Each output is named after its input, for
        // example utf8.csv.ofx.
        const TLedgrinRun run =
            Run(c.options + QStringList{"--encoding", "Unicode", QString::fromUtf8(c.file), out});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const OfxReadBack read = Check(Path(out));
        ASSERT_EQ(CountTransactions(read), 2);
        EXPECT_EQ(read.Accounts.first().Transactions.at(0).Memo, QStringLiteral("Müller Bäckerei"));
        EXPECT_EQ(read.Accounts.first().Transactions.at(1).Memo, QStringLiteral("Café Olé"));
    }
}

// One French statement saved as Windows-1252 and as UTF-8 (tests/fixtures/banks).
TEST_F(Convert, TwinsInTwoEncodingsGiveTheSamePayees) {
    // Both twins must give 5 transactions with equal payee, memo and amount at each index. The
    // euro sign exists in Windows-1252 but not in Latin-1, so finding it in the cp1252 twin shows
    // which table decoded it.
    const QString dir = sourceDir() + "/tests/fixtures/banks/";
    ASSERT_EQ(Run({"--encoding", "Unicode", dir + "fr-libelle-montant.cp1252.csv", Path("a.ofx")})
                  .ExitCode,
              0);
    ASSERT_EQ(
        Run({"--encoding", "Unicode", dir + "fr-libelle-montant.utf8.csv", Path("b.ofx")}).ExitCode,
        0);
    const OfxReadBack a = Check(Path("a.ofx"));
    const OfxReadBack b = Check(Path("b.ofx"));
    ASSERT_EQ(CountTransactions(a), 5);
    ASSERT_EQ(CountTransactions(b), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        const OfxTransaction& x = a.Accounts.first().Transactions.at(i);
        const OfxTransaction& y = b.Accounts.first().Transactions.at(i);
        EXPECT_EQ(x.Payee, y.Payee);
        EXPECT_EQ(x.Memo, y.Memo);
        EXPECT_EQ(x.Amount, y.Amount);
    }
    EXPECT_TRUE(a.Accounts.first().Transactions.at(4).Memo.contains(QStringLiteral("€")) ||
                a.Accounts.first().Transactions.at(4).Payee.contains(QStringLiteral("€")));
}

// This test is skipped when the shared folder is absent. The corpus twins' row count is not fixed,
// so it only needs to be positive and equal, and only memo and amount are compared.
TEST_F(Convert, SharedCorpusTwinsInTwoEncodingsGiveTheSamePayees) {
    const QString shared = sharedDir();
    if (shared.isEmpty())
        GTEST_SKIP() << "../shared is absent";
    const QString dir = shared + "/corpus/hledger/";
    ASSERT_EQ(Run({"--encoding", "Unicode", dir + "sample.fr.cp1252.csv", Path("a.ofx")}).ExitCode,
              0);
    ASSERT_EQ(Run({"--encoding", "Unicode", dir + "sample.fr.utf8.csv", Path("b.ofx")}).ExitCode,
              0);
    const OfxReadBack a = Check(Path("a.ofx"));
    const OfxReadBack b = Check(Path("b.ofx"));
    ASSERT_GT(CountTransactions(a), 0);
    ASSERT_EQ(CountTransactions(a), CountTransactions(b));
    for (qsizetype i = 0; i < a.Accounts.first().Transactions.size(); ++i) {
        EXPECT_EQ(a.Accounts.first().Transactions.at(i).Memo,
                  b.Accounts.first().Transactions.at(i).Memo);
        EXPECT_EQ(a.Accounts.first().Transactions.at(i).Amount,
                  b.Accounts.first().Transactions.at(i).Amount);
    }
}

TEST_F(Convert, BadInputGivesAMessageAndAFailureStatus) {
    QFile huge(Path("huge.csv"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The file is resized to 257 × 1024 × 1024 = 269,484,032 bytes without writing data.
    ASSERT_TRUE(huge.resize(qint64(257) * 1024 * 1024)); // sparse: no disk used
    huge.close();
    QByteArray junk;
    // 7919 is odd, so multiplying by it modulo 256 permutes the byte values. Each run of 256 bytes
    // therefore holds every value once, including control bytes, across all 4096 bytes.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) & 0xFF));
    Write("junk.csv", junk);
    Write("empty.csv", "");
    // The lone byte E9 is not valid UTF-8. Only the case that forces --input-encoding UTF8 expects
    // it to be refused.
    Write("latin.csv", "Date,Description,Amount\n03/01/2024,Caf\xE9,-1.00\n");
    Write("statement.pdf", "%PDF-1.4");
    Write("good.csv", kSmallStatement);
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        const char* message;
    };
    // Input problems end with status 1; unknown options or bad option values end with status 2.
    // Each message is matched as a substring of stderr. In the "good" case, a name with no such
    // profile falls back to being a missing input.
    const Case cases[] = {
        {"missing file", {"nothere.csv", "o1.ofx"}, 1, "nothere.csv: The file does not exist."},
        {"empty file", {"empty.csv", "o2.ofx"}, 1, "could not find any transactions"},
        {"binary junk", {"junk.csv", "o3.ofx"}, 1, "not a text file"},
        {"huge file", {"huge.csv", "o4.ofx"}, 1, "too large"},
        {"not UTF-8", {"--input-encoding", "UTF8", "latin.csv", "o5.ofx"}, 1, "not UTF-8"},
        {"not a statement type", {"statement.pdf", "o6.ofx"}, 1, "cannot be read"},
        {"one good, one missing", {"good.csv", "nothere.csv", "o7.ofx"}, 1, "does not exist"},
        {"no folder for the output",
         {"good.csv", "no/such/dir/o8.ofx"},
         1,
         "Cannot save to this file"},
        {"unknown option", {"--frobnicate", "good.csv", "o9.ofx"}, 2, "unknown option"},
        {"bad option value", {"--target", "Quicken", "good.csv", "o10.ofx"}, 2, "Quicken"},
        {"profile and output only", {"good", "o11.ofx"}, 1, "does not exist"},
        // Without an output .ofx (no arguments, inputs only, a setup start that
        // cannot copy) the window opens: tests/gui starts it under Xvfb.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLedgrinRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.message))) << run.Err.toStdString();
    }
    // what could not be read still gives a complete OFX file, without statements
    EXPECT_EQ(CountTransactions(Check(Path("o2.ofx"))), 0);
    EXPECT_EQ(CountTransactions(Check(Path("o7.ofx"))), 3);
}

TEST_F(Convert, AnExistingOutputIsReplacedWhole) {
    Write("good.csv", kSmallStatement);
    // The 100000 'x' bytes are longer than any real output. Stale bytes would remain if the file
    // were overwritten in place instead of replaced.
    Write("out.ofx", QByteArray(100000, 'x'));
    ASSERT_EQ(Run({"good.csv", "out.ofx"}).ExitCode, 0);
    QFile out(Path("out.ofx"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_TRUE(bytes.startsWith("OFXHEADER:100"));
    EXPECT_FALSE(bytes.contains("xxxx"));
    // Only good.csv and out.ofx may remain in the work folder. A leftover temporary file from the
    // write would make this 3.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}

TEST_F(Convert, PreviewAndShowMapping) {
    Write("a.csv", kSmallStatement);
    // Preview prints a tab-separated table to stdout and writes no OFX. The header plus 3 rows
    // gives 4 non-empty lines, and row numbering starts at 1.
    const TLedgrinRun preview = Run({"--preview", "a.csv"});
    ASSERT_EQ(preview.ExitCode, 0) << preview.Err.toStdString();
    const QStringList lines = preview.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << preview.Out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith("Row #\tDate\tAmount\t")) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith("1\t03/01/2024\t-86.32\t")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(3).contains("CHECK 1042")) << lines.at(3).toStdString();
    EXPECT_FALSE(QFileInfo(Path("a.ofx")).exists());

    // --show-mapping prints the detected layout as KEY=value lines, the same keys a profile file
    // uses.
    const TLedgrinRun mapping = Run({"--show-mapping", "a.csv"});
    ASSERT_EQ(mapping.ExitCode, 0) << mapping.Err.toStdString();
    const QStringList keys = mapping.Out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(keys.contains("DATE=Date")) << mapping.Out.toStdString();
    EXPECT_TRUE(keys.contains("AMOUNT=Amount")) << mapping.Out.toStdString();
    EXPECT_TRUE(keys.contains("HASHEADER=1")) << mapping.Out.toStdString();
    EXPECT_TRUE(keys.contains("FIELDSEPARATOR=,")) << mapping.Out.toStdString();
}

TEST_F(Convert, ParsingOptionsOnTheCommandLine) {
    Write("noyear.csv", "Date,Description,Amount\n03/15,COFFEE,-1.00\n03/16,TEA,-2.00\n");
    // The dates have no year, so --year supplies it: "03/15" is shown as 03/15/2019 in the first
    // preview row.
    const TLedgrinRun year = Run({"--year", "2019", "--preview", "noyear.csv"});
    ASSERT_EQ(year.ExitCode, 0) << year.Err.toStdString();
    EXPECT_TRUE(year.Out.contains("\n1\t03/15/2019\t-1.00\t")) << year.Out.toStdString();

    // read as is, the header line is data: columns are Field1, Field2, ...
    const TLedgrinRun asIs = Run({"--parse-as-is", "--show-mapping", "noyear.csv"});
    ASSERT_EQ(asIs.ExitCode, 0) << asIs.Err.toStdString();
    EXPECT_TRUE(asIs.Out.contains("DATE=Field1\n")) << asIs.Out.toStdString();
    EXPECT_TRUE(asIs.Out.contains("HASHEADER=0\n")) << asIs.Out.toStdString();

    // Windows-1250 text chosen by its entry
    Write("pl.csv", "Date,Description,Amount\n03/01/2024,Sklep \xB3\xF3\x9C,-5.00\n");
    const TLedgrinRun polish =
        Run({"--input-encoding", "Polish", "--encoding", "Unicode", "pl.csv", "pl.ofx"});
    ASSERT_EQ(polish.ExitCode, 0) << polish.Err.toStdString();
    const OfxReadBack read = Check(Path("pl.ofx"));
    ASSERT_EQ(CountTransactions(read), 1);
    EXPECT_EQ(read.Accounts.first().Transactions.first().Memo, QStringLiteral("Sklep łóś"));
}
