// The .xls reader on workbooks built record by record: every kind of cell, the
// active sheet, BIFF5, damaged containers and records, and each limit at its
// value and just past it.
#include "reading/workbooks/xls_reader.h"

#include "support/test_env.h"
#include "support/xls_builder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// The active sheet's records joined by '|', or "error: " and the reason.
std::string Read(const QByteArray& file, const XlsLimits& limits = XlsLimits()) {
    // Opens the bytes under the given limits and writes the active sheet. Either failure becomes
    // "error: " plus ErrorText, so error cases compare as plain strings; a record's line break
    // stays inside its record.
    XlsReader reader(limits);
    QStringList records;
    if (!reader.OpenBytes(file) || !reader.WriteActiveSheet(QLatin1Char(','), records))
        return "error: " + reader.ErrorText().toStdString();
    return records.join(QLatin1Char('|')).toStdString();
}

// A book with one worksheet, Sheet1, holding `records`, plus optional global records such as
// shared strings, formats and XFs.
XlsBook OneSheet(const QByteArray& records, const QByteArray& globals = QByteArray()) {
    XlsBook book;
    book.globals = globals;
    book.sheets.push_back({QStringLiteral("Sheet1"), records});
    return book;
}

// A sheet of `rows` rows of one number: over 4096 bytes from about 230 rows, so
// its stream has sectors of its own instead of living in the mini stream.
XlsBook Rows(int rows) {
    QByteArray records;
    for (int row = 0; row < rows; ++row)
        records += NumberCell(row, 0, row);
    return OneSheet(records);
}

// Each UTF-16 code unit of `text` written through U16, for the second half of a string continued
// in UTF-16.
QByteArray Utf16(const QString& text) {
    QByteArray bytes;
    for (QChar c : text)
        bytes += U16(c.unicode());
    return bytes;
}

// Overwrites four bytes at `at` with a little-endian value; used to damage FAT entries, directory
// sizes and record fields.
void Put32(QByteArray& bytes, qsizetype at, quint32 value) {
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// Formula results: FFFF in the last two bytes marks a result that is no number.
QByteArray Result(int kind, int value = 0) {
    // As used below: kind 0 is followed by a string record, 1 reads as a boolean, 2 as an error
    // code, and 3 as an empty string.
    return U8(kind) + U8(0) + U8(value) + U8(0) + U16(0) + U16(0xffff);
}

} // namespace

// Rows and columns count from 0. Each line is padded to six fields because the run in row 2
// reaches column 5, and row 5 has no records, so it comes out empty. The last shared string
// declares ten characters but holds five, so the other five come from the next record, read as
// UTF-16.
TEST(XlsReader, ReadsEveryKindOfCell) {
    // Shared strings: Latin-1, UTF-16, with formatting runs, with phonetic data, and
    // one split across a CONTINUE record that switches to UTF-16 halfway.
    const QByteArray sst =
        BiffRecord(0x00fc, U32(5) + U32(5) + UnicodeString(QStringLiteral("Plain")) +
                               UnicodeString(QStringLiteral("Zürich €")) + U16(4) + U8(0x08) +
                               U16(1) + "Rich" + U32(0) + U16(3) + U8(0x04) + U32(2) + "Ext" +
                               U16(0) + U16(10) + U8(0) + "Split") +
        BiffRecord(0x003c, U8(1) + Utf16(QStringLiteral(" here")));
    // XF i is the style of a cell: 1 uses custom format 164, 2 and 5 built-in 14 and 22, 3
    // built-in 20, 4 custom 165. These give the dates, the time and the plain amount in row 1.
    const QByteArray globals = sst + FormatRecord(164, QStringLiteral("dd/mm/yyyy")) +
                               FormatRecord(165, QStringLiteral("#,##0.00\\ \"€\"")) + XfRecord(0) +
                               XfRecord(164) + XfRecord(14) + XfRecord(20) + XfRecord(165) +
                               XfRecord(22);
    // RK trace: 250<<2|2 is the integer 250; -1234*4|3 is an integer divided by 100, so -12.34;
    // 0x3ff80000 is the top half of the double 1.5; 0x40290000 is 12.5, and its low bit divides it
    // by 100, giving 0.125.
    const QByteArray cells =
        LabelSstCell(0, 0, 0) + LabelSstCell(0, 1, 1) + LabelSstCell(0, 2, 2) +
        LabelSstCell(0, 3, 3) + LabelSstCell(0, 4, 4) +
        // dates by custom and built-in formats, a date with a time, a time alone
        NumberCell(1, 0, 45306, 1) + NumberCell(1, 1, -1234.5, 4) + NumberCell(1, 2, 45306.75, 5) +
        NumberCell(1, 3, 0.5, 3) + RkCell(1, 4, 45307 << 2 | 2, 2) +
        // RK numbers: integer, integer / 100, the top of a double, that / 100
        RkCell(2, 0, 250 << 2 | 2) + RkCell(2, 1, static_cast<quint32>(-1234 * 4) | 3) +
        RkCell(2, 2, 0x3ff80000) + RkCell(2, 3, 0x40290000 | 1) +
        BiffRecord(0x00bd, U16(2) + U16(4) + U16(0) + U32(250 << 2 | 2) + U16(0) + U32(1 << 2 | 2) +
                               U16(5)) +
        BoolErrCell(3, 0, 1, false) + BoolErrCell(3, 1, 0, false) + BoolErrCell(3, 2, 0x07, true) +
        BoolErrCell(3, 3, 0x2a, true) +
        // formulas: a number, a string in the STRING record after it, a boolean,
        // an error, an empty string
        FormulaCell(4, 0, F64(24.68)) + FormulaCell(4, 1, Result(0)) +
        BiffRecord(0x0207, UnicodeString(QStringLiteral("x,y"))) + FormulaCell(4, 2, Result(1, 1)) +
        FormulaCell(4, 3, Result(2, 0x17)) + FormulaCell(4, 4, Result(3)) +
        // out of order, and a cell written twice: the later one counts
        LabelCell(6, 2, QStringLiteral("Line\nbreak")) + NumberCell(6, 0, 7) + NumberCell(6, 0, 8) +
        BiffRecord(0x0201, U16(6) + U16(5) + U16(0)); // a blank cell adds nothing
    // Row 4: the string result "x,y" is quoted because it holds the separator, and kind 3 leaves
    // an empty field before the padding.
    const QStringList expected = {
        "Plain,Zürich €,Rich,Ext,Split here,",
        "2024/01/15,-1234.5,2024/01/15 18:00:00,12:00:00,2024/01/16,",
        "250,-12.34,1.5,0.125,250,1",
        "TRUE,FALSE,#DIV/0!,#N/A,,",
        "24.68,\"x,y\",TRUE,#REF!,,",
        ",,,,,",
        "8,,\"Line\nbreak\",,,",
    };
    EXPECT_EQ(Read(BuildXls(OneSheet(cells, globals))), expected.join('|').toStdString());
}

// With the global 1904 flag set, serial 43890 under XF 1 (built-in 14) reads 2024/03/01 and serial
// 1 reads 1904/01/02. The same serial under XF 0 stays a plain number.
TEST(XlsReader, ReadsDatesOfThe1904DateSystem) {
    const QByteArray globals = BiffRecord(0x0022, U16(1)) + XfRecord(0) + XfRecord(14);
    EXPECT_EQ(Read(BuildXls(OneSheet(NumberCell(0, 0, 43890, 1) + NumberCell(0, 1, 1, 1) +
                                         NumberCell(0, 2, 43890, 0),
                                     globals))),
              "2024/03/01,1904/01/02,43890");
}

// Tab 0 is a chart sheet (the false flag). Tab 0, tab 9 (out of range) and a missing WINDOW1 all
// fall back to the first worksheet, Data, which reads 5. Tabs 1 and 2 pick Data and Other.
TEST(XlsReader, ChoosesTheActiveWorksheet) {
    struct Case {
        int tab; // -1: no WINDOW1 record
        const char* expected;
    };
    // The chart tab holds no cells: the first worksheet stands in for it.
    const Case cases[] = {{1, "5"}, {2, "6"}, {0, "5"}, {9, "5"}, {-1, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        XlsBook book;
        if (c.tab >= 0)
            book.globals = Window1(c.tab);
        book.sheets = {{QStringLiteral("Chart"), NumberCell(0, 0, 4), false},
                       {QStringLiteral("Data"), NumberCell(0, 0, 5)},
                       {QStringLiteral("Other"), NumberCell(0, 0, 6)}};
        EXPECT_EQ(Read(BuildXls(book)), c.expected);
    }
}

// Version 0x0500 builds a BIFF5 stream. There, text is single bytes decoded through the code page
// in the first global record, for the label, the format record and the formula's string result.
// The string record holds two bytes, so the formula gives the first two letters.
TEST(XlsReader, ReadsExcel95WorkbooksInTheirCodePage) {
    const QByteArray privet("\xcf\xf0\xe8\xe2\xe5\xf2", 6); // "Привет" in windows-1251
    XlsBook book;
    book.version = 0x0500;
    book.globals = BiffRecord(0x0042, U16(1251)) +
                   BiffRecord(0x041e, U16(164) + U8(10) + "dd.mm.yyyy") + XfRecord(0) +
                   XfRecord(164);
    book.sheets.push_back(
        {QStringLiteral("Sheet1"), BiffRecord(0x0204, U16(0) + U16(0) + U16(0) + U16(6) + privet) +
                                       NumberCell(0, 1, 45306, 1) + FormulaCell(0, 2, Result(0)) +
                                       BiffRecord(0x0207, U16(2) + privet.left(2))});
    EXPECT_EQ(Read(BuildXls(book)), "Привет,2024/01/15,Пр");
}

// 3 rows stay small enough for the mini stream; 400 rows get sectors of their own. Each read must
// give every row, counted by its separators and ending with the last number.
TEST(XlsReader, ReadsStreamsInTheMiniStreamAndInSectors) {
    for (int rows : {3, 400}) {
        SCOPED_TRACE(rows);
        const std::string text = Read(BuildXls(Rows(rows)));
        EXPECT_EQ(std::count(text.begin(), text.end(), '|'), rows - 1);
        EXPECT_TRUE(text.ends_with("|" + std::to_string(rows - 1))) << text.substr(0, 200);
    }
}

// Each case damages a copy of a good 400-row file, or builds a bad one, and the read must fail
// with exactly the named message. layout gives the offsets of the FAT and the directory inside the
// good file.
TEST(XlsReader, DamagedFilesNameTheCause) {
    CompoundLayout layout;
    const QByteArray good = BuildXls(Rows(400), &layout);
    ASSERT_EQ(Read(good).substr(0, 6), "0|1|2|");
    // Sectors are numbered from the first 512-byte block after the header, hence offset / 512 - 1.
    // For example, a directory at offset 2048 is sector 3.
    const quint32 directorySector = static_cast<quint32>(layout.directoryOffset / 512 - 1);
    // A copy of the good file whose FAT entry for `sector` points to `next`.
    auto fatEntry = [&](quint32 sector, quint32 next) {
        QByteArray bytes = good;
        Put32(bytes, layout.fatOffset + 4 * sector, next);
        return bytes;
    };
    // Damages the raw workbook stream before it is wrapped, for faults in the records rather than
    // in the container.
    auto withStream = [](const XlsBook& book, const std::function<void(QByteArray&)>& damage) {
        QByteArray stream = WorkbookStream(book);
        damage(stream);
        return CompoundFile({{QStringLiteral("Workbook"), stream}});
    };
    QByteArray renamed = good;
    renamed[layout.directoryOffset + 128] = 'X'; // "Xorkbook"
    QByteArray sectorSize = good;
    // The header byte at 0x1e sets the sector size; with 10, the reader reports an unknown size.
    sectorSize[0x1e] = 10;
    XlsBook chartOnly;
    chartOnly.sheets.push_back({QStringLiteral("Chart"), QByteArray(), false});
    XlsBook oldVersion = Rows(1);
    oldVersion.version = 0x0400;

    struct Case {
        const char* what;
        QByteArray file;
        const char* error;
    };
    // fatEntry(3, 1) sends sector 3 back to an earlier sector; 0x00ffffff names a sector past the
    // file; 0xfffffffe ends the chain before the size in the directory entry is reached. Cutting
    // the file at 2048 bytes keeps the header but not the sectors it points to.
    const Case cases[] = {
        {"chain loops", fatEntry(3, 1), "The workbook is damaged: a chain of sectors loops"},
        {"chain points to itself", fatEntry(0, 0),
         "The workbook is damaged: a chain of sectors loops"},
        {"directory chain loops", fatEntry(directorySector, directorySector),
         "The workbook is damaged: a chain of sectors loops"},
        {"chain leaves the file", fatEntry(3, 0x00ffffff),
         "The workbook is damaged: a chain of sectors leaves the file"},
        {"chain ends early", fatEntry(3, 0xfffffffe),
         "The workbook is damaged: a stream is shorter than its directory entry says"},
        {"cut in the header", good.left(300),
         "The workbook is damaged: the file ends inside its header"},
        {"cut in the stream", good.left(2048),
         "The workbook is damaged: its table of sectors leaves the file"},
        {"no signature", QByteArray(2048, '\0'), "The file is not an Excel workbook"},
        {"unknown sector size", sectorSize,
         "The workbook is damaged: its header names an unknown sector size"},
        {"no workbook stream", renamed, "The file holds no Excel workbook"},
        {"encrypted", BuildXls(OneSheet(NumberCell(0, 0, 1), BiffRecord(0x002f, U16(1)))),
         "Password-protected workbooks are not supported"},
        {"Excel 4.0", BuildXls(oldVersion), "Workbooks older than Excel 5.0 are not supported"},
        {"no BOF", CompoundFile({{QStringLiteral("Workbook"), NumberCell(0, 0, 1)}}),
         "The workbook is damaged: its workbook stream does not start with a BOF record"},
        {"record past the end",
         BuildXls(OneSheet(NumberCell(0, 0, 1) + U16(0x0203) + U16(500) + U16(0))),
         "The workbook is damaged: a record runs past the end of the workbook stream"},
        {"cut cell record",
         BuildXls(OneSheet(BiffRecord(0x0203, U16(0) + U16(0) + U16(0) + U32(0)))),
         "The workbook is damaged: a cell record is cut short"},
        {"missing shared string",
         BuildXls(OneSheet(LabelSstCell(0, 0, 1), SharedStrings({QStringLiteral("only")}))),
         "The workbook is damaged: a cell refers to a shared string that is missing"},
        {"sheet entry points nowhere",
         withStream(Rows(1),
                    [](QByteArray& stream) {
                        // Finds the record whose type bytes are 85 00 and overwrites the four
                        // bytes after its four-byte header with an offset far past the stream.
                        const qsizetype at = stream.indexOf(QByteArray("\x85\x00", 2));
                        Put32(stream, at + 4, 0x7fffffff);
                    }),
         "The workbook is damaged: a sheet's entry points outside its records"},
        {"no worksheet", BuildXls(chartOnly), "The workbook has no worksheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.file), std::string("error: ") + c.error);
    }
}

TEST(XlsReader, ALongLoopingChainEndsAtOnce) {
    // 2 MiB of sectors whose chain turns back to its start, the stream claiming
    // 100 MiB: each sector is visited once, then the loop is named.
    CompoundLayout layout;
    QByteArray file =
        CompoundFile({{QStringLiteral("Workbook"), QByteArray(2 * 1024 * 1024, 'x')}}, &layout);
    // The stream's final sector: 2 MiB / 512 = 4096 sectors, numbered 0 to 4095. Pointing it at 0
    // closes the loop.
    const quint32 last = 2 * 1024 * 1024 / 512 - 1;
    Put32(file, layout.fatOffset + 4 * last, 0);
    // The size field sits 0x78 into the second 128-byte directory entry, the Workbook stream's
    // entry.
    Put32(file, layout.directoryOffset + 128 + 0x78, 100 * 1024 * 1024);
    EXPECT_EQ(Read(file), "error: The workbook is damaged: a chain of sectors loops");
}

// Each limit is set to exactly what the file needs, where the file must read, and to one less,
// where it must fail with the "too large" message and the limit's number.
TEST(XlsReader, LimitsHoldAtTheirValueAndFailJustPast) {
    auto withLimits = [](const std::function<void(XlsLimits&)>& change) {
        XlsLimits limits;
        change(limits);
        return limits;
    };
    const QByteArray small = BuildXls(Rows(400));
    // The sectors after the 512-byte header: a file of 512 + 512n bytes gives n.
    const qint64 sectors = (small.size() - 1) / 512;
    QStringList atStringLimit;
    // Exactly kMaxSharedStrings empty strings, with a cell referring to the last one, must still
    // read.
    for (qint64 i = 0; i < XlsLimits::kMaxSharedStrings; ++i)
        atStringLimit.append(QString());
    // Only the table's two counts are written, one past the limit, so the error comes from the
    // counts before any string is read.
    const QByteArray tooManyStrings = BiffRecord(0x00fc, U32(XlsLimits::kMaxSharedStrings + 1) +
                                                             U32(XlsLimits::kMaxSharedStrings + 1));
    // A run that starts at column 254 with three values and ends at 256 passes the last column,
    // 255.
    const QByteArray mulRk = BiffRecord(0x00bd, U16(0) + U16(254) + U16(0) + U32(6) + U16(0) +
                                                    U32(6) + U16(0) + U32(6) + U16(256));

    struct Case {
        const char* what;
        QByteArray file;
        XlsLimits limits;
        std::string error; // empty: the sheet reads
    };
    const std::string tooLarge = "The workbook is too large to read: ";
    // Cell count trace: rows 0 to 39999 padded to 250 columns give 40000 x 250 = 10,000,000 cells,
    // at the limit. One more row gives 10,000,250. Row 99 is the 100th row, so maxRows = 100 still
    // allows it.
    const Case cases[] = {
        {"file at the limit", small,
         withLimits([&](XlsLimits& l) { l.maxFileBytes = small.size(); }), ""},
        {"file past the limit", small,
         withLimits([&](XlsLimits& l) { l.maxFileBytes = small.size() - 1; }),
         "the file holds more than " + std::to_string(small.size() - 1) + " bytes"},
        {"sectors at the limit", small, withLimits([&](XlsLimits& l) { l.maxSectors = sectors; }),
         ""},
        {"sectors past the limit", small,
         withLimits([&](XlsLimits& l) { l.maxSectors = sectors - 1; }),
         "it has more than " + std::to_string(sectors - 1) + " sectors"},
        {"stream at the limit", small,
         withLimits([&](XlsLimits& l) { l.maxStreamBytes = WorkbookStream(Rows(400)).size(); }),
         ""},
        {"stream past the limit", small,
         withLimits([&](XlsLimits& l) { l.maxStreamBytes = WorkbookStream(Rows(400)).size() - 1; }),
         "a stream holds more than " + std::to_string(WorkbookStream(Rows(400)).size() - 1) +
             " bytes"},
        {"shared strings at the limit",
         BuildXls(OneSheet(LabelSstCell(0, 0, XlsLimits::kMaxSharedStrings - 1),
                           SharedStrings(atStringLimit))),
         XlsLimits(), ""},
        {"shared strings past the limit", BuildXls(OneSheet(NumberCell(0, 0, 1), tooManyStrings)),
         XlsLimits(), "it has more than 2000000 shared strings"},
        {"last column", BuildXls(OneSheet(NumberCell(0, 255, 1))), XlsLimits(), ""},
        {"past the last column", BuildXls(OneSheet(NumberCell(0, 256, 1))), XlsLimits(),
         "a row has more than 256 cells"},
        {"a run past the last column", BuildXls(OneSheet(mulRk)), XlsLimits(),
         "a row has more than 256 cells"},
        {"last row", BuildXls(OneSheet(NumberCell(65535, 0, 1))), XlsLimits(), ""},
        {"rows at a lower limit", BuildXls(OneSheet(NumberCell(99, 0, 1))),
         withLimits([](XlsLimits& l) { l.maxRows = 100; }), ""},
        {"rows past a lower limit", BuildXls(OneSheet(NumberCell(100, 0, 1))),
         withLimits([](XlsLimits& l) { l.maxRows = 100; }), "the sheet has more than 100 rows"},
        // 40000 rows x 250 columns of text, once padded
        {"sheet cells at the limit",
         BuildXls(OneSheet(NumberCell(0, 0, 1) + NumberCell(39999, 249, 1))), XlsLimits(), ""},
        {"sheet cells past the limit",
         BuildXls(OneSheet(NumberCell(0, 0, 1) + NumberCell(40000, 249, 1))), XlsLimits(),
         "the sheet has more than 10000000 cells"},
        {"cell records at a lower limit", BuildXls(OneSheet(NumberCell(0, 0, 1).repeated(3))),
         withLimits([](XlsLimits& l) { l.maxSheetCells = 3; }), ""},
        {"cell records past a lower limit", BuildXls(OneSheet(NumberCell(0, 0, 1).repeated(4))),
         withLimits([](XlsLimits& l) { l.maxSheetCells = 3; }), "the sheet has more than 3 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every limit error shares the "too large" prefix; a passing case only needs to avoid an
        // error.
        const std::string read = Read(c.file, c.limits);
        if (!c.error.empty())
            EXPECT_EQ(read, "error: " + tooLarge + c.error);
        else
            EXPECT_FALSE(read.starts_with("error: ")) << read;
    }
}

// Damaged files from the shared folder's hostile set must end either with the named message or,
// when the message is nullptr, with rows that begin with the statement header. A file that cannot
// be opened is skipped.
TEST(XlsReader, SharedHostileFilesEndWithAMessageOrRows) {
    const QString shared = sharedDir();
    if (shared.isEmpty())
        GTEST_SKIP() << "no shared folder";
    struct Case {
        const char* name;
        const char* error; // empty: reads
    };
    const Case cases[] = {
        {"xls-fat-loop-2MB.xls", "The workbook is damaged: a chain of sectors loops"},
        {"xls-mutated-overread.xls", nullptr},
        {"xls-mutated-iconv.xls",
         "The workbook is damaged: a record runs past the end of the workbook stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(shared + QStringLiteral("/hostile/") + QLatin1String(c.name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::string read = Read(file.readAll());
        if (c.error)
            EXPECT_EQ(read, std::string("error: ") + c.error);
        else
            EXPECT_TRUE(read.starts_with("Date,Description,Amount,Balance|")) << read;
    }
}
