/*
 * Checks that workbooks read through ReadWorkbookLines come out as CSV-like lines. Fixture
 * workbooks are compared with their CSV twins. Workbooks built in memory by BuildXlsx from
 * XlsxParts cover each kind of cell, quoting for a chosen separator, and the choice of the active
 * worksheet. XmlChildSplitter is fed one document in pieces of several sizes, and
 * DecodeXlsxEscapes is checked case by case and on one long input. The batch tests read the same
 * bytes through XlsxReader with several batch sizes and require the lines given by the whole-part
 * reading; the corpus test skips when the shared folder is empty.
 */
#include "reading/workbooks/workbook_reader.h"
#include "reading/workbooks/xlsx_reader.h"
#include "reading/workbooks/xml_child_splitter.h"

#include "support/test_env.h"
#include "support/xlsx_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// Path of a checked-in file in the fixtures folder, built from sourceDir() so it does not depend
// on the working directory.
QString Fixture(const char* name) {
    return sourceDir() + QStringLiteral("/tests/reading/fixtures/") + QLatin1String(name);
}

// Reads a CSV twin as UTF-8 and splits it on '\n'. If the file cannot open, a failure is recorded
// but the function still returns: the empty read splits into one empty line, which is then
// dropped, so the result is an empty list.
QStringList TwinLines(const char* name) {
    QFile file(Fixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A trailing newline leaves an empty last piece; dropping it keeps the count equal to the
    // lines the reader gives.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of a workbook built from `parts`, or the error text prefixed by "error: ".
QStringList Read(const XlsxParts& parts, QChar separator = QLatin1Char(',')) {
    // The directory and the book.xlsx inside it are removed when dir leaves scope, after the read
    // has finished.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    // EXPECT rather than ASSERT: a failed write is recorded and the read is still attempted.
    EXPECT_TRUE(WriteFile(path, BuildXlsx(parts)));
    QStringList lines;
    QString error;
    if (!ReadWorkbookLines(path, separator, lines, error))
        return {QStringLiteral("error: ") + error};
    return lines;
}

// Joins with '|' so that two lists compare as one string, and a mismatch prints whole.
std::string Joined(const QStringList& lines) {
    return lines.join(QLatin1Char('|')).toStdString();
}

// Shared by two tests. A cell's s attribute indexes cellXfs: xf 1 uses custom format 164
// (day/month/year), xf 2 custom 165 (an amount with a currency sign), xf 3 built-in 22. In
// ReadsEveryKindOfCell, s=1 turns 45306 into 2024/01/15, s=2 leaves -1234.5 as a plain number, and
// s=3 gives a date with a time.
const QByteArray kStyles =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="#,##0.00\ &quot;€&quot;"/></numFmts>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="22"/></cellXfs>
</styleSheet>)";

} // namespace

// Each .xlsx and .xls fixture must read to exactly the lines of its twin. second_sheet_active uses
// one twin for both formats, so both readers are held to the same output.
TEST(WorkbookReader, FixturesReadLikeTheirCsvTwins) {
    struct Case {
        const char* workbook;
        const char* twin;
    };
    const Case cases[] = {
        {"bank_export.xlsx", "bank_export.csv"},
        {"second_sheet_active.xlsx", "second_sheet_active.csv"},
        {"merged_header.xlsx", "merged_header.csv"},
        {"date1904.xlsx", "date1904.csv"},
        {"bank_export.xls", "bank_export_xls.csv"},
        {"second_sheet_active.xls", "second_sheet_active.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workbook);
        QStringList lines;
        QString error;
        // ASSERT ends the case at the first failed read and prints the reader's error text.
        ASSERT_TRUE(ReadWorkbookLines(Fixture(c.workbook), QLatin1Char(','), lines, error))
            << error.toStdString();
        EXPECT_EQ(Joined(lines), Joined(TwinLines(c.twin)));
    }
}

// Every line is padded to six fields because row 7 reaches column F. The cell E5 holds a line
// break, so it is quoted and its text continues in the next entry of the expected list.
TEST(WorkbookReader, ReadsEveryKindOfCell) {
    XlsxParts parts;
    parts.styles = kStyles;
    // Index 1 checks that rich runs are joined and the phonetic rPh text left out, giving "Rich
    // text ". Index 2 holds an escape and a real line break, and index 3 an entity. Index 2 is
    // used only by E5.
    parts.sharedStrings = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>Plain</t></si>
<si><r><rPr><b/></rPr><t>Rich </t></r><r><t xml:space="preserve">text </t></r><rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>
<si><t>Line_x000D_
break</t></si>
<si><t>Fish &amp; chips</t></si>
</sst>)";
    // Covers shared strings, styled numbers, inline strings with runs, cached formula values of
    // each result type, an ISO date with t="d", a missing row, and cells without a reference.
    parts.sheet = SheetXml(R"(
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>3</v></c></row>
<row r="2"><c r="A2" s="1"><v>45306</v></c><c r="B2" s="2"><v>-1234.5</v></c><c r="C2" s="3"><v>45306.75</v></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>Inline</t></is></c><c r="B3" t="inlineStr"><is><r><t>In</t></r><r><t>runs</t></r></is></c></row>
<row r="4"><c r="A4"><f>B4*2</f><v>24.68</v></c><c r="B4" t="str"><f>"x"&amp;"y"</f><v>xy</v></c><c r="C4" t="b"><v>1</v></c><c r="D4" t="b"><v>0</v></c><c r="E4" t="e"><v>#DIV/0!</v></c></row>
<row r="5"><c r="B5"><v>7</v></c><c r="D5" t="d"><v>2024-02-29T10:30:00</v></c><c r="E5" t="s"><v>2</v></c></row>
<row r="7"><c><v>1</v></c><c><v>2</v></c><c r="E7"/><c><v>3</v></c></row>
)");
    // Trace of row 2: 45306 with s=1 is 2024/01/15, and 45306.75 with s=3 adds three quarters of a
    // day, giving 18:00:00.
    const QStringList expected = {
        "Plain,Rich text ,Fish & chips,,,",
        "2024/01/15,-1234.5,2024/01/15 18:00:00,,,",
        "Inline,Inruns,,,,",
        "24.68,xy,TRUE,FALSE,#DIV/0!,",
        ",7,,2024/02/29 10:30:00,\"Line",
        "break\",",
        ",,,,,",    // row 6 is missing
        "1,2,,,,3", // cells without a reference follow the one before, E7 included
    };
    EXPECT_EQ(Joined(Read(parts)), Joined(expected));
}

// With ';', the field holding ';' is quoted and so is the one holding quotes, with its inner
// quotes doubled, while "c,d" stays plain. With a tab, "a;b" also stays plain, but the quote field
// is still quoted.
TEST(WorkbookReader, QuotesFieldsHoldingTheSeparator) {
    XlsxParts parts;
    parts.sheet = SheetXml(
        R"(<row><c t="inlineStr"><is><t>a;b</t></is></c><c t="inlineStr"><is><t>c,d</t></is></c><c t="inlineStr"><is><t>say "hi"</t></is></c></row>)");
    EXPECT_EQ(Joined(Read(parts, QLatin1Char(';'))), "\"a;b\";c,d;\"say \"\"hi\"\"\"");
    EXPECT_EQ(Joined(Read(parts, QLatin1Char('\t'))), "a;b\tc,d\t\"say \"\"hi\"\"\"");
}

// Every case must read the Data sheet. The elements carry namespace prefixes, the worksheet target
// holds "./" and ".." segments to resolve, and the first tab is a chartsheet.
TEST(WorkbookReader, ChoosesTheActiveWorksheet) {
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdA" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>
<Relationship Id="rIdB" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="./worksheets/../worksheets/sheet1.xml"/>
</Relationships>)";
    // Builds workbook.xml with the given bookViews fragment placed before the sheets. An empty
    // fragment leaves the workbook without a view.
    auto workbook = [](const char* view) {
        return QByteArray(
                   R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)") +
               view +
               R"(<x:sheets><x:sheet name="Chart" sheetId="1" rel:id="rIdA"/><x:sheet name="Data" sheetId="2" rel:id="rIdB"/></x:sheets></x:workbook>)";
    };
    struct Case {
        const char* view;
        const char* what;
    };
    // The chart tab holds no cells: the first worksheet stands in for it.
    const Case cases[] = {
        {R"(<x:bookViews><x:workbookView activeTab="1"/></x:bookViews>)", "active data tab"},
        {R"(<x:bookViews><x:workbookView activeTab="0"/></x:bookViews>)", "active chart tab"},
        {R"(<x:bookViews><x:workbookView activeTab="9"/></x:bookViews>)", "tab out of range"},
        {"", "no view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XlsxParts parts;
        parts.workbook = workbook(c.view);
        parts.workbookRels = rels;
        // Written out whole with prefixed element names instead of through SheetXml, so that the
        // reader meets the x: prefix inside the sheet too.
        parts.sheet =
            R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row r="1"><x:c r="A1"><x:v>5</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
        EXPECT_EQ(Joined(Read(parts)), "5");
    }
}

// Pieces of 1, 3 and 7 bytes, and the whole document, must give the same children. Only the
// content of the first sheetData is kept, and inside it the comments, the CDATA and attribute
// values holding '<', '>' or "</row>" stay intact. The commented-out tag before it and the second
// sheetData are ignored.
TEST(XmlChildSplitter, FindsChildrenWhateverThePiecesLookLike) {
    const std::string document =
        "\xef\xbb\xbf<?xml version=\"1.0\"?><!-- <sheetData> --><w><sheetData>"
        "<row a=\"x>y\"><c><![CDATA[</row>]]></c></row><!-- </row> --><row/>"
        "<row b='<'>t</row></sheetData><sheetData><row>ignored</row></sheetData></w>";
    for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, document.size()}) {
        SCOPED_TRACE(piece);
        std::string children;
        // Each call's bytes are appended, so the check covers their concatenation however the
        // calls split it. The callback returns true on every call.
        XmlChildSplitter splitter("sheetData", [&](const char* data, size_t size) {
            children.append(data, size);
            return true;
        });
        // The last piece is shortened to what remains of the document.
        for (size_t at = 0; at < document.size(); at += piece)
            ASSERT_TRUE(splitter.Feed(document.data() + at, std::min(piece, document.size() - at)));
        // Finish is checked on its own after the last Feed, and its ErrorText is printed if it
        // fails.
        ASSERT_TRUE(splitter.Finish()) << splitter.ErrorText().toStdString();
        EXPECT_EQ(children, "<row a=\"x>y\"><c><![CDATA[</row>]]></c></row><!-- </row> --><row/>"
                            "<row b='<'>t</row>");
    }
}

// Reads real bank exports when they are present. Each must give more than three lines, one holding
// the header text and one holding the row text. An empty string is contained in any text, so the
// last case only checks that the workbook reads.
TEST(WorkbookReader, ReadsTheSharedCorpusWorkbooks) {
    const QString shared = sharedDir();
    if (shared.isEmpty())
        GTEST_SKIP() << "no shared folder";
    struct Case {
        const char* path;
        const char* header; // a line the sheet must hold
        const char* row;    // text a data line must hold
    };
    const Case cases[] = {
        {"ofxstatement-fineco/movements.xlsx", "Data,Entrate,Uscite,Descrizione", ""},
        {"ofxstatement-fineco/my-cards.xls", "Data operazione", "Totale movimenti"},
        {"ofxstatement-handelsbanken/transactions.xlsx", "Reskontradatum,Transaktionsdatum", ""},
        {"ofxstatement-santander-es/sample-statement.xlsx", "Fecha operación,Fecha valor", "/"},
        {"ofxstatement-otp/sample-old-format-pre-2026-06.xlsx", "Tranzakció dátuma", ""},
        {"ofxstatement-otp/sample-new-format-2026-06.xlsx", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = shared + QStringLiteral("/corpus/") + QString::fromUtf8(c.path);
        // An absent corpus file skips only its own case.
        if (!QFile::exists(path))
            continue;
        QStringList lines;
        QString error;
        ASSERT_TRUE(ReadWorkbookLines(path, QLatin1Char(','), lines, error)) << error.toStdString();
        EXPECT_GT(lines.size(), 3);
        const QString all = lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.header))) << all.left(2000).toStdString();
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.row)));
    }
}

// An escape is _xHHHH_ with four hex digits of either case, and decoding is one pass. "_x005F_"
// gives '_', and the "x0041_" after it stays text. "_x_x0041_" gives "_xA". Two escapes forming a
// surrogate pair join into one character. A non-hex digit, a capital X, a missing underscore or
// three digits leave the text as it is.
TEST(WorkbookReader, DecodesEscapesInOnePass) {
    struct Case {
        const char* text;
        const char16_t* decoded;
    };
    const Case cases[] = {
        {"Line_x000D_break", u"Line\rbreak"},
        {"_x00e9_t_x00C9_", u"\u00e9t\u00c9"},
        {"_x005F_x0041_", u"_x0041_"}, // an escaped underscore starts no escape
        {"_x_x0041_", u"_xA"},
        {"_x0041__x0042_", u"AB"},
        {"_xD83D__xDE00_", u"\U0001F600"},
        {"_x004G_ _X0041_ _x0041 x0041_ _x041_", u"_x004G_ _X0041_ _x0041 x0041_ _x041_"},
        {"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecodeXlsxEscapes(QString::fromUtf8(c.text)), QString::fromUtf16(c.decoded));
    }
    // 400,000 escapes in one cell: replacing them one by one took most of a minute.
    EXPECT_EQ(DecodeXlsxEscapes(QString("_x0041_").repeated(400000)), QString(400000, 'A'));
}

namespace {

// Rows of `bytes` of sheet XML or a little more: a text and an amount each.
QByteArray RowsOfSize(qsizetype bytes, int& count) {
    // Appends numbered rows until the buffer reaches `bytes`, so it overshoots by less than one
    // row. count ends as the number of rows, and row N reads "Shop N,-N.5".
    QByteArray rows;
    for (count = 0; rows.size() < bytes;) {
        const QByteArray n = QByteArray::number(++count);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Shop " + n +
                "</t></is></c><c r=\"B" + n + "\"><v>-" + n + ".5</v></c></row>";
    }
    return rows;
}

// Reads an in-memory xlsx with the given reading settings, without the file system. It returns the
// active sheet's records, or one line of "error: " followed by the reader's text.
QStringList ReadBytes(const QByteArray& book, XlsxReader::Reading reading) {
    XlsxReader reader(reading);
    QStringList records;
    if (!reader.OpenBytes(book) || !reader.WriteActiveSheet(QLatin1Char(','), records))
        return {QStringLiteral("error: ") + reader.ErrorText()};
    return records;
}

} // namespace

TEST(WorkbookReader, SheetsPastABatchGiveEachRowOnce) {
    // The last row fills the batch and </sheetData> follows in the same piece (these
    // rows came twice), then a sheet of several batches.
    for (const qsizetype size : {qsizetype(xlsx::kBatchSize), qsizetype(3 * xlsx::kBatchSize)}) {
        SCOPED_TRACE(size);
        int count = 0;
        XlsxParts parts;
        parts.sheet = SheetXml(RowsOfSize(size, count));
        const QStringList lines = Read(parts);
        // If the read failed, lines.value(0) holds the error line and is printed.
        ASSERT_EQ(lines.size(), count) << lines.value(0).toStdString();
        EXPECT_EQ(lines.first(), "Shop 1,-1.5");
        EXPECT_EQ(lines.last(), QStringLiteral("Shop %1,-%1.5").arg(count));
    }
}

// The batches are a fast path: the plain reading parses each part whole, and
// random sheets must read the same either way, whatever the batch size.
TEST(WorkbookReader, BatchesReadLikeTheWholeSheet) {
    // Five shared strings: runs, an escape, an empty <t/>, and preserved spaces around a comma and
    // quotes that force quoting.
    const char* strings[] = {"<si><t>Plain</t></si>", "<si><r><t>Ri</t></r><r><t>ch</t></r></si>",
                             "<si><t>a_x000D_b</t></si>", "<si><t/></si>",
                             "<si><t xml:space=\"preserve\"> x, \"y\" </t></si>"};
    // %1 takes a random shared-string index, which the number and text templates also use as a
    // digit; %2 takes the row number, so the r attribute names the current row. Cells without r
    // follow the cell before them.
    const char* cells[] = {
        "<c t=\"s\"><v>%1</v></c>",     "<c t=\"inlineStr\"><is><t>in_x005F_x0041_%1</t></is></c>",
        "<c s=\"1\"><v>4530%1</v></c>", "<c><v>-%1.25</v></c>",
        "<c t=\"b\"><v>1</v></c>",      "<c/>",
        "<c r=\"H%2\"><v>%1</v></c>",   "<!-- c --><c t=\"str\"><v><![CDATA[<%1>]]></v></c>",
    };
    // A fixed seed builds the same eight sheets on every run, so a failure reproduces.
    std::mt19937 random(2024);
    for (int sheet = 0; sheet < 8; ++sheet) {
        XlsxParts parts;
        parts.styles = kStyles;
        parts.sharedStrings = "<sst>";
        for (const char* s : strings)
            parts.sharedStrings += s;
        parts.sharedStrings += "</sst>";
        QByteArray rows;
        int row = 0;
        while (rows.size() < 20000) {
            // Rows advance by 1 to 3, leaving gaps of up to two missing rows. Each row holds 0 to
            // 6 cells.
            row += 1 + int(random() % 3);
            rows += "<row r=\"" + QByteArray::number(row) + "\">";
            for (unsigned c = random() % 7; c > 0; --c)
                rows += QString::fromUtf8(cells[random() % std::size(cells)])
                            .arg(random() % std::size(strings))
                            .arg(row)
                            .toUtf8();
            // Three rows in four end with a newline, so whitespace between rows varies.
            rows += random() % 4 ? "</row>\n" : "</row>";
        }
        parts.sheet = SheetXml(rows);
        const QByteArray book = BuildXlsx(parts);
        // The whole-part reading is the reference. It must not fail, or every comparison would
        // match one error line against another.
        const QStringList whole = ReadBytes(book, {xlsx::kBatchSize, true});
        ASSERT_FALSE(whole.value(0).startsWith("error: ")) << whole.value(0).toStdString();
        // Batch sizes from 1 up to kBatchSize must all give the reference lines.
        for (size_t batch : {size_t{1}, size_t{97}, size_t{4096}, xlsx::kBatchSize}) {
            SCOPED_TRACE(testing::Message() << "sheet " << sheet << " batch " << batch);
            EXPECT_EQ(Joined(ReadBytes(book, {batch, false})), Joined(whole));
        }
    }
}
