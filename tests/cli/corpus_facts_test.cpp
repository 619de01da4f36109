// Every statement of ../shared/corpus converted with no options, read back by
// ofxparse and held against what a person reads in it (corpus_facts.tsv,
// corpus_files.tsv). A statement listed in corpus_known_faults.tsv must still
// be wrong: once it is read right, the test fails until it leaves the list, so
// the count of statements read right only goes up.
//
// The tests that read ../shared say NeedsShared in their name; without it they
// are skipped (the tables are still checked against each other).

#include "corpus_facts.h"

#include "support/ofx_check.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>
#include <utility>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

// The tables are read on the first call and then shared by every test here, including the
// instantiation that builds the test list from them.
const TCorpusTables& Tables() {
    static const TCorpusTables tables = LoadCorpusTables();
    return tables;
}

// Empty when ../shared is absent; the tests check for that and skip.
QString CorpusDir() {
    const QString shared = sharedDir();
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/corpus");
}

// The statement files in the corpus: its notes and the expected results one
// source project keeps there are no statements.
QStringList CorpusFilesOnDisk() {
    QStringList files;
    const QString root = CorpusDir();
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The path is made relative to the corpus root, which is the form corpus_files.tsv uses.
        const QString path = it.next().mid(root.size() + 1);
        // Files lying directly in the corpus root and anything under an expected-ofx folder are
        // left out.
        if (!path.contains(QLatin1Char('/')) || path.contains(QLatin1String("/expected-ofx/")))
            continue;
        files << path;
    }
    files.sort();
    return files;
}

class CorpusFactsNeedsShared : public testing::TestWithParam<TCorpusStatement> {};

// A transaction as ofxparse reads it back.
OfxTransaction Read(const char* date, const char* amount, const char* payee, const char* memo) {
    OfxTransaction t;
    // The " 13:00:00" suffix mimics the form ofxparse reads back; DayOf keeps only the date part.
    t.Date = QString::fromLatin1(date) + QStringLiteral(" 13:00:00");
    t.Amount = QString::fromLatin1(amount);
    t.Payee = QString::fromUtf8(payee);
    t.Memo = QString::fromUtf8(memo);
    return t;
}

} // namespace

// The yardstick itself: a statement that differs from the facts in any one way
// is reported, and the readings the tables allow are accepted.
TEST(CorpusFactsCheck, ReportsEveryKindOfDifference) {
    // The run day is the date of the pending row below, so that row passes as the one undated row
    // the statement allows.
    const QDate runDate(2026, 5, 4);
    TCorpusStatement statement;
    statement.Path = QStringLiteral("bank/x.csv");
    statement.MinRows = statement.MaxRows = 2;
    statement.From = QDate(2024, 1, 2);
    statement.To = QDate(2024, 2, 1);
    statement.Undated = 1;
    // The third fact belongs to another path, so it must never be reported as not found.
    const QList<TCorpusFact> facts = {
        {statement.Path,
         QStringLiteral("debit"),
         {QDate(2024, 1, 2), QDate(2024, 2, 1)},
         QStringLiteral("-1234.5"),
         QStringLiteral("CAFÉ Noir")},
        {statement.Path, QStringLiteral("pending"), {QDate()}, QStringLiteral("10"), QString()},
        {QStringLiteral("other/y.csv"),
         QStringLiteral("not this file"),
         {QDate(2000, 1, 1)},
         QStringLiteral("1"),
         QString()},
    };
    // The lowercase, unaccented payee with a double space still matches "CAFÉ Noir": Matches folds
    // the accent, collapses the blanks and ignores case.
    const OfxTransaction debit = Read("2024-01-02", "-1234.50", "cafe  noir", "");
    const OfxTransaction pending = Read("2026-05-04", "10.00", "", "");
    // Start and End default to the statement's period, and Accounts defaults to one, so most cases
    // change only their transactions.
    const struct {
        const char* What;
        QList<OfxTransaction> Transactions;
        const char* Fault; // a piece of the fault expected; empty: none
        const char* Start = "2024-01-02";
        const char* End = "2024-02-01";
        int Accounts = 1; // the statement's own accounts
    } cases[] = {
        {"as a person reads it", {debit, pending}, ""},
        {"the other reading of the date",
         {Read("2024-02-01", "-1234.5", "CAFE NOIR", ""), pending},
         ""},
        {"the words in the memo", {Read("2024-01-02", "-1234.5", "", "Café Noir"), pending}, ""},
        {"the sign reversed",
         {Read("2024-01-02", "1234.5", "CAFE NOIR", ""), pending},
         "not found: debit"},
        {"another day",
         {Read("2024-01-03", "-1234.5", "CAFE NOIR", ""), pending},
         "not found: debit"},
        {"the words missing",
         {Read("2024-01-02", "-1234.5", "DEBIT", "DEBIT"), pending},
         "not found: debit"},
        {"a row too many", {debit, pending, debit}, "3 transactions written"},
        {"a row outside the period",
         {debit, pending, Read("2023-12-31", "1", "", "")},
         "dated outside"},
        {"more rows dated today than undated", {debit, pending, pending}, "dated outside"},
        {"a statement ending on the day of the run",
         {debit, pending},
         "",
         "2024-01-02",
         "2026-05-04"},
        {"a statement starting before its rows", {debit, pending}, "runs from", "2023-01-12"},
        {"a statement ending after its rows",
         {debit, pending},
         "runs from",
         "2024-01-02",
         "2024-12-01"},
        {"the rows of two accounts in one",
         {debit, pending},
         "1 account(s) written",
         "2024-01-02",
         "2024-02-01",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        OfxReadBack read;
        // The single account has an empty type and id, so it always counts as one distinct
        // account.
        read.Accounts.append(OfxAccount{});
        read.Accounts[0].Transactions = c.Transactions;
        read.Accounts[0].StartDate = QString::fromLatin1(c.Start) + QStringLiteral(" 13:00:00");
        read.Accounts[0].EndDate = QString::fromLatin1(c.End) + QStringLiteral(" 13:00:00");
        // Only the last case raises this to 2; the single written account then yields "1
        // account(s) written".
        statement.Accounts = c.Accounts;
        const QString faults = StatementFaults(statement, facts, read, runDate).join('\n');
        // An empty Fault means the whole list of faults must be empty, not just free of one
        // message.
        if (*c.Fault == 0)
            EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
        else
            EXPECT_TRUE(faults.contains(QLatin1String(c.Fault))) << faults.toStdString();
    }
}

TEST(CorpusFactsCheck, NormalisesAmounts) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {{"-7.80", "-7.8"}, {"50000.00", "50000"}, {"-0.0", "0"},
                 {"+3.14", "3.14"}, {".46", "0.46"},       {"007", "7"},
                 {"", ""},          {"1,5", ""},           {"-", ""},
                 {"12a", ""}};
    // Each case is traced through the regex and the trimming steps, for example "+3.14" drops its
    // sign and "-" has no digits, so it yields "".
    for (const auto& c : cases)
        EXPECT_EQ(NormalisedAmount(QString::fromLatin1(c.In)), QString::fromLatin1(c.Out)) << c.In;
}

TEST(CorpusFactsTablesNeedsShared, CoverEveryCorpusFileAndAgree) {
    const TCorpusTables& tables = Tables();
    // Malformed table lines fail this test, since the loaders drop them silently.
    EXPECT_TRUE(tables.Problems.isEmpty()) << tables.Problems.join('\n').toStdString();

    QSet<QString> listed, readable;
    for (const TCorpusStatement& s : tables.Statements) {
        // A path listed twice is reported, since the test instantiation would then run that file
        // twice.
        EXPECT_FALSE(listed.contains(s.Path)) << "listed twice: " << s;
        listed.insert(s.Path);
        if (s.Readable)
            readable.insert(s.Path);
        else
            EXPECT_FALSE(s.Note.isEmpty()) << "an unreadable file needs its reason: " << s;
    }
    QSet<QString> withFacts;
    for (const TCorpusFact& f : tables.Facts) {
        // Facts must belong to a readable listed file; facts for an unreadable one are reported as
        // well.
        EXPECT_TRUE(readable.contains(f.Path))
            << "facts of a file not listed as a statement: " << f.Path.toStdString();
        withFacts.insert(f.Path);
    }
    for (const QString& path : std::as_const(readable))
        EXPECT_TRUE(withFacts.contains(path))
            << "a statement without facts: " << path.toStdString();
    for (auto it = tables.KnownFaults.cbegin(); it != tables.KnownFaults.cend(); ++it)
        EXPECT_TRUE(readable.contains(it.key()))
            << "known fault of a file not listed as a statement: " << it.key().toStdString();

    // This count is right only because the loop above has checked that every known fault names a
    // readable statement.
    const int right = int(readable.size()) - int(tables.KnownFaults.size());
    std::cout << "Corpus: " << right << " of " << readable.size()
              << " statements read as a person reads them; " << tables.KnownFaults.size()
              << " known faults, " << (listed.size() - readable.size()) << " unreadable files\n";
    // RecordProperty writes these numbers into gtest's XML report next to the printed line.
    RecordProperty("statements_right", right);
    RecordProperty("statements", int(readable.size()));

    // The skip comes after the table checks, so the tables are still checked against each other
    // without ../shared.
    if (CorpusDir().isEmpty())
        GTEST_SKIP() << "../shared is absent";
    // A file added to the corpus is read and described here too.
    const QStringList onDisk = CorpusFilesOnDisk();
    // Disk and table are compared in both directions: an unlisted file and a listed file that is
    // missing both fail.
    for (const QString& path : onDisk)
        EXPECT_TRUE(listed.contains(path)) << "not in corpus_files.tsv: " << path.toStdString();
    for (const QString& path : std::as_const(listed))
        EXPECT_TRUE(onDisk.contains(path)) << "not in the corpus: " << path.toStdString();
}

TEST_P(CorpusFactsNeedsShared, ReadAsAPersonReadsThem) {
    const QString corpus = CorpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "../shared is absent";
    if (!OfxToolsAvailable())
        GTEST_SKIP() << "no ofxparse";
    const TCorpusStatement& statement = GetParam();
    const QString input = corpus + QLatin1Char('/') + statement.Path;
    ASSERT_TRUE(QFileInfo(input).isFile()) << input.toStdString();

    QTemporaryDir config, work;
    const QString output = work.filePath(QStringLiteral("out.ofx"));
    // The date before the run is kept to catch a run that crosses midnight.
    const QDate before = QDate::currentDate();
    // A fresh temporary config folder is used, so the conversion runs with no saved settings or
    // profiles.
    const TLedgrinRun run = RunLedgrinProcess({input, output}, config.path(), work.path());
    ASSERT_TRUE(run.Finished) << "ledgrin did not finish on " << statement;
    // For a file listed as unreadable, only the refusal and its message are checked; no OFX is
    // read back.
    if (!statement.Readable) {
        // Refused, and the user is told why.
        EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QLatin1String("cannot be read"))) << run.Err.toStdString();
        return;
    }

    QStringList faults;
    OfxReadBack read;
    // A failed exit is recorded as a fault rather than asserted, so a known-fault entry can still
    // accept it.
    if (run.ExitCode != 0) {
        faults << QStringLiteral("exit status %1: %2").arg(run.ExitCode).arg(run.Err.trimmed());
    } else {
        read = ReadOfx(output);
        if (!read.Ok())
            faults << QStringLiteral("ofxparse: ") + read.Error;
        else
            faults << StatementFaults(statement, Tables().Facts, read, QDate::currentDate());
    }
    // A run across midnight: the day the undated rows carry may be either.
    if (before != QDate::currentDate() && !faults.isEmpty() && read.Ok())
        GTEST_SKIP() << "the date changed during the run";

    const auto known = Tables().KnownFaults.constFind(statement.Path);
    if (known != Tables().KnownFaults.cend()) {
        // A listed statement must still fail. Once it passes, the test fails until its entry is
        // removed, so the number read right cannot silently drop.
        EXPECT_FALSE(faults.isEmpty())
            << statement << " is read right now: take it out of corpus_known_faults.tsv ("
            << known.value().toStdString() << ")";
        return;
    }
    EXPECT_TRUE(faults.isEmpty()) << statement << ":\n  " << faults.join("\n  ").toStdString()
                                  << "\nread back:\n"
                                  << DescribeTransactions(read).toStdString();
}

// Test names keep ASCII letters and digits and turn every other character into '_', so
// "bank/x.csv" becomes "bank_x_csv".
INSTANTIATE_TEST_SUITE_P(Files, CorpusFactsNeedsShared, testing::ValuesIn(Tables().Statements),
                         [](const testing::TestParamInfo<TCorpusStatement>& info) {
                             std::string name;
                             for (const QChar c : info.param.Path)
                                 name += c.isLetterOrNumber() && c.unicode() < 128
                                             ? char(c.unicode())
                                             : '_';
                             return name;
                         });
