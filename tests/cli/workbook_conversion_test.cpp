// Workbook statements through the built program, as a user converts them: the
// fixtures against their CSV twins, --preview and --show-mapping, the real bank
// workbooks of the shared corpus, and damaged workbooks that must leave an
// existing output file alone.

#include "support/ofx_check.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"
#include "support/xlsx_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ledgrin::test;

namespace {

QString Fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/reading/fixtures/") + name;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document without its server time, the one line that follows the clock
// once references are made from the transactions.
QByteArray WithoutServerTime(QByteArray ofx) {
    const qsizetype at = ofx.indexOf("<DTSERVER>");
    if (at >= 0)
        ofx.remove(at, ofx.indexOf('\n', at) - at);
    return ofx;
}

QStringList Amounts(const OfxReadBack& read) {
    QStringList out;
    for (const OfxAccount& a : read.Accounts)
        for (const OfxTransaction& t : a.Transactions)
            out.append(t.Amount);
    return out;
}

class WorkbookConversion : public LedgrinProcessTest {
protected:
    // Runs the OFX check and reads the file back with ofxparse; empty without the tools.
    OfxReadBack Check(const QString& ofx) {
        EXPECT_TRUE(QFileInfo(ofx).isFile()) << ofx.toStdString();
        if (!OfxToolsAvailable())
            return {};
        EXPECT_TRUE(OfxValidates(ofx));
        OfxReadBack read = ReadOfx(ofx);
        EXPECT_TRUE(read.Ok()) << read.Error.toStdString();
        return read;
    }
};

} // namespace

TEST_F(WorkbookConversion, FixturesConvertLikeTheirCsvTwins) {
    struct Case {
        const char* workbook;
        const char* twin;
        int transactions;
    };
    const Case cases[] = {
        {"bank_export.xlsx", "bank_export.csv", 5},
        {"bank_export.xls", "bank_export_xls.csv", 4},
        {"second_sheet_active.xlsx", "second_sheet_active.csv", 2},
        {"second_sheet_active.xls", "second_sheet_active.csv", 2},
        {"merged_header.xlsx", "merged_header.csv", 2},
        {"date1904.xlsx", "date1904.csv", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workbook);
        const QString book = Path(QString::fromUtf8(c.workbook) + ".ofx");
        const QString twin = Path(QString::fromUtf8(c.workbook) + ".twin.ofx");
        const TLedgrinRun run =
            Run({"--deterministic-reference", Fixture(QString::fromUtf8(c.workbook)), book});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        ASSERT_EQ(
            Run({"--deterministic-reference", Fixture(QString::fromUtf8(c.twin)), twin}).ExitCode,
            0);
        const QByteArray bookOfx = FileBytes(book);
        EXPECT_TRUE(bookOfx.startsWith("OFXHEADER:100"));
        EXPECT_EQ(bookOfx.count("<STMTTRN>"), c.transactions);
        EXPECT_EQ(WithoutServerTime(bookOfx), WithoutServerTime(FileBytes(twin)));
        const OfxReadBack read = Check(book);
        if (OfxToolsAvailable()) {
            EXPECT_EQ(CountTransactions(read), c.transactions);
        }
    }
}

TEST_F(WorkbookConversion, DateAndNumberCellsArriveAsTheBankMeantThem) {
    const TLedgrinRun run = Run({Fixture("bank_export.xlsx"), Path("out.ofx")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const OfxReadBack read = Check(Path("out.ofx"));
    if (!OfxToolsAvailable())
        GTEST_SKIP() << "no OFX tools";
    ASSERT_EQ(read.Accounts.size(), 1);
    const QList<OfxTransaction>& t = read.Accounts.first().Transactions;
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(Amounts(read), QStringList({"-12.34", "250.00", "3200.10", "-1000000.00", "-5.50"}));
    // date cells in a custom format, a built-in format and with a time of day
    EXPECT_TRUE(t.at(0).Date.startsWith("2024-01-15")) << t.at(0).Date.toStdString();
    EXPECT_TRUE(t.at(3).Date.startsWith("2024-02-01")) << t.at(3).Date.toStdString();
    EXPECT_TRUE(t.at(4).Date.startsWith("2024-02-02")) << t.at(4).Date.toStdString();
    // a cell with the separator and quotes, a cell with a line break
    EXPECT_EQ(t.at(1).Memo, "ACME, Inc. \"refund\"");
    EXPECT_EQ(t.at(2).Memo, "Salary January");

    // 1904 date system: the same calendar days
    ASSERT_EQ(Run({Fixture("date1904.xlsx"), Path("1904.ofx")}).ExitCode, 0);
    const OfxReadBack mac = Check(Path("1904.ofx"));
    ASSERT_EQ(CountTransactions(mac), 3);
    EXPECT_TRUE(mac.Accounts.first().Transactions.at(0).Date.startsWith("2024-03-01"));
    EXPECT_TRUE(mac.Accounts.first().Transactions.at(2).Date.startsWith("2024-02-29"));
}

TEST_F(WorkbookConversion, DateCellsDoNotDependOnTheInputDateFormat) {
    // date cells are written year first, which every input date format reads alike
    for (const char* format : {"M/D/Y", "D/M/Y", "Y/M/D"}) {
        SCOPED_TRACE(format);
        const TLedgrinRun run =
            Run({"--date-format", format, "--preview", Fixture("bank_export.xlsx")});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QStringList rows = run.Out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 6) << run.Out.toStdString();
        EXPECT_TRUE(rows.at(4).startsWith("4\t02/01/2024\t")) << rows.at(4).toStdString();
        EXPECT_TRUE(rows.at(5).startsWith("5\t02/02/2024\t")) << rows.at(5).toStdString();
    }
}

TEST_F(WorkbookConversion, ExtensionsThatMakeAWorkbook) {
    const QByteArray book = FileBytes(Fixture("bank_export.xlsx"));
    ASSERT_FALSE(book.isEmpty());
    // the file's first bytes decide the format, the name only that it is a workbook
    for (const char* name : {"MARCH.XLSX", "macros.xlsm", "renamed.xls"}) {
        SCOPED_TRACE(name);
        Write(QString::fromUtf8(name), book);
        const QString out = QString::fromUtf8(name) + ".ofx";
        const TLedgrinRun run = Run({QString::fromUtf8(name), out});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(FileBytes(Path(out)).count("<STMTTRN>"), 5);
        Check(Path(out));
    }
}

TEST_F(WorkbookConversion, PreviewAndShowMappingReadWorkbooks) {
    struct Case {
        const char* workbook;
        const char* twin;
        QStringList mapping; // lines --show-mapping must print
        bool sameMapping;    // as the twin's (its start line may differ)
    };
    const Case cases[] = {
        {"bank_export.xlsx",
         "bank_export.csv",
         {"DATE=Date", "MEMO=Description", "AMOUNT=Amount", "BALANCE=Balance", "HASHEADER=1",
          "FIELDSEPARATOR=,"},
         true},
        {"second_sheet_active.xls",
         "second_sheet_active.csv",
         {"DATE=Date", "NAME=Payee", "AMOUNT=Amount", "HASHEADER=1"},
         true},
        // the sheet's empty third row is dropped, so the header is line 3, not 4
        {"merged_header.xlsx",
         "merged_header.csv",
         {"DATE=Date", "AMOUNT=Amount", "STARTLINE=3"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workbook);
        const QString book = Fixture(QString::fromUtf8(c.workbook));
        const QString twin = Fixture(QString::fromUtf8(c.twin));

        const TLedgrinRun preview = Run({"--preview", book});
        ASSERT_EQ(preview.ExitCode, 0) << preview.Err.toStdString();
        EXPECT_EQ(preview.Out, Run({"--preview", twin}).Out);
        const QStringList rows = preview.Out.split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(rows.size(), 3) << preview.Out.toStdString();
        EXPECT_TRUE(rows.first().startsWith("Row #\tDate\tAmount\t")) << rows.first().toStdString();

        const TLedgrinRun mapping = Run({"--show-mapping", book});
        ASSERT_EQ(mapping.ExitCode, 0) << mapping.Err.toStdString();
        if (c.sameMapping) {
            EXPECT_EQ(mapping.Out, Run({"--show-mapping", twin}).Out);
        }
        const QStringList keys = mapping.Out.split('\n', Qt::SkipEmptyParts);
        for (const QString& key : c.mapping)
            EXPECT_TRUE(keys.contains(key)) << key.toStdString() << "\n"
                                            << mapping.Out.toStdString();
    }
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty()); // nothing written

    // a saved profile reads a workbook like any statement
    WriteProfile(config.path(), "Sheet",
                 {"DATE=Date", "MEMO=Payee", "AMOUNT=Amount", "HASHEADER=1", "STARTLINE=1",
                  "FIELDSEPARATOR=,"});
    const TLedgrinRun profiled =
        Run({"--show-mapping", "Sheet", Fixture("second_sheet_active.xlsx")});
    ASSERT_EQ(profiled.ExitCode, 0) << profiled.Err.toStdString();
    EXPECT_TRUE(profiled.Out.contains("MEMO=Payee\n")) << profiled.Out.toStdString();
}

// The real workbooks of the shared corpus. Where the column recognition cannot
// find a statement's amount column, the rows still convert (with amount 0) and
// the case says why; the sheet text itself is checked by the reading tests.
TEST_F(WorkbookConversion, SharedRealBankWorkbooksConvert) {
    const QString shared = sharedDir();
    if (shared.isEmpty())
        GTEST_SKIP() << "../shared is absent";
    struct Case {
        const char* path;
        QStringList amounts; // what ofxparse reads, in order
        const char* said;    // what standard error must say, or nothing
    };
    const Case cases[] = {
        // preamble of five rows; Entrate (in) and Uscite (out) from the header
        {"ofxstatement-fineco/movements.xlsx", {"-9.99", "150.62"}, ""},
        // header on row 9 below a preamble; Belopp is an amount keyword
        {"ofxstatement-handelsbanken/transactions.xlsx", {"-238.00", "-228.00"}, ""},
        // Importo is an Italian amount word; the footer "Totale movimenti" has an
        // amount and no date: a total row, dropped
        {"ofxstatement-fineco/my-cards.xls", {"-50.00", "-50.00"}, ""},
        // "Fecha valor" (value date) holds no amounts: Importe is the amount
        {"ofxstatement-santander-es/sample-statement.xlsx", {"-10.50"}, ""},
        // Összeg is a Hungarian amount word and its amounts carry their signs; the
        // J/K indicator, which would read K (a debit) as a credit, is dropped
        {"ofxstatement-otp/sample-old-format-pre-2026-06.xlsx",
         {"-4990.00", "-120000.00", "450000.00", "-15500.50", "-1290.00", "29990.00", "-2500.00",
          "12.50", "-7777.00", "-999.00"},
         ""},
        // the Hungarian header on row 9 is found by its folded words below the
        // preamble; the two accounts' rows, the pending one dated by its time
        {"ofxstatement-otp/sample-new-format-2026-06.xlsx",
         {"-4990.00", "-120000.00", "450000.00", "-15500.50", "-1290.00", "-2500.00", "-89990.00",
          "12.50", "-7777.00", "-999.00"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = shared + "/corpus/" + QString::fromUtf8(c.path);
        ASSERT_TRUE(QFileInfo(path).isFile());
        const QString out = Path(QFileInfo(path).completeBaseName() + ".ofx");
        const TLedgrinRun run = Run({path, out});
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        if (*c.said)
            EXPECT_TRUE(run.Err.trimmed().endsWith(QString::fromUtf8(c.said)))
                << run.Err.toStdString();
        else
            EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        EXPECT_EQ(FileBytes(out).count("<STMTTRN>"), c.amounts.size());
        const OfxReadBack read = Check(out);
        if (OfxToolsAvailable()) {
            EXPECT_EQ(Amounts(read), c.amounts);
        }
    }
}

TEST_F(WorkbookConversion, DamagedWorkbooksLeaveTheOutputAlone) {
    const QByteArray good = FileBytes(Fixture("bank_export.xlsx"));
    ASSERT_FALSE(good.isEmpty());
    XlsxParts bombParts;
    // a sheet of 16 MiB that deflates about 1000:1
    bombParts.sheet = SheetXml("<row><c><v>1</v></c></row>" + QByteArray(16 * 1024 * 1024, ' '));
    const QByteArray bomb = BuildXlsx(bombParts);
    ASSERT_LT(bomb.size(), 64 * 1024);
    QByteArray broken = good;
    for (qsizetype i = 200; i < broken.size(); i += 3) // every entry's data damaged
        broken[i] = char(broken[i] ^ 0x5a);

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* cause; // the reader's reason, after the program's words
    };
    const Case cases[] = {
        {"truncated.xlsx", good.left(good.size() / 2), "The ZIP archive is cut short or damaged"},
        {"no-end-record.xlsx", good.left(good.size() - 22),
         "The ZIP archive is cut short or damaged"},
        {"scrambled.xlsx", broken, "The ZIP archive is cut short or damaged"},
        {"bomb.xlsx", bomb, "The ZIP entry xl/worksheets/sheet1.xml is too large to unpack"},
        {"text.xlsx", FileBytes(Fixture("bank_export.csv")), "The file is not an Excel workbook"},
        {"empty.xlsx", QByteArray(), "The file is not an Excel workbook"},
        {"empty.xls", QByteArray(), "The file is not an Excel workbook"},
        {"junk.xls", QByteArray(4096, '\x8f'), "The file is not an Excel workbook"},
        {"claims.xls", FileBytes(Fixture("claims_too_many_cells.xls")),
         "The workbook is too large to read: the sheet has more than 10000000 cells"},
    };
    const QByteArray kept = "an earlier conversion\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = QString::fromUtf8(c.name);
        Write(input, c.bytes);
        Write("out.ofx", kept);
        const TLedgrinRun run = Run({input, "out.ofx"});
        EXPECT_EQ(run.ExitCode, 1);
        // The cause in the command line's words: nothing to click in a terminal.
        EXPECT_TRUE(run.Err.startsWith("ledgrin: " + input + ": Cannot read this workbook: " +
                                       QString::fromUtf8(c.cause) + "\n"))
            << run.Err.toStdString();
        EXPECT_FALSE(run.Err.contains("click")) << run.Err.toStdString();
        EXPECT_EQ(FileBytes(Path("out.ofx")), kept);

        const TLedgrinRun preview = Run({"--preview", input});
        EXPECT_EQ(preview.ExitCode, 1);
        EXPECT_TRUE(preview.Err.contains(QString::fromUtf8(c.cause))) << preview.Err.toStdString();
    }
    // no temporary file left behind: the inputs and out.ofx only
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files).size(), std::size(cases) + 1);

    // beside a statement that reads, the statement is written and the status says
    // that not everything could be read
    Write("good.csv", FileBytes(Fixture("bank_export.csv")));
    const TLedgrinRun mixed = Run({"truncated.xlsx", "good.csv", "out.ofx"});
    EXPECT_EQ(mixed.ExitCode, 1);
    EXPECT_TRUE(mixed.Err.contains("truncated.xlsx: Cannot read this workbook"))
        << mixed.Err.toStdString();
    EXPECT_EQ(FileBytes(Path("out.ofx")).count("<STMTTRN>"), 5);
    Check(Path("out.ofx"));
}

// An ordinary workbook (openpyxl) whose sheet XML passes 1 MiB: every row once.
TEST_F(WorkbookConversion, SharedWorkbookOverOneMebibyteGivesEachRowOnce) {
    const QString shared = sharedDir();
    if (shared.isEmpty())
        GTEST_SKIP() << "../shared is absent";
    const QString input = shared + "/hostile/xlsx-5955-rows-over-1MiB.xlsx";
    ASSERT_TRUE(QFileInfo(input).isFile());
    const TLedgrinRun run = Run({input, "out.ofx"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(FileBytes(Path("out.ofx")).count("<STMTTRN>"), 5955);
    Check(Path("out.ofx"));
}
