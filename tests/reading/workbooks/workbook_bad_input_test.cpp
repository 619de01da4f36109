// Workbooks come from outside: every damaged, crafted or oversized one must end in
// an error text, never in a crash, a hang or memory without bound.
#include "reading/workbooks/workbook_reader.h"
#include "reading/workbooks/xlsx_limits.h"

#include "support/test_env.h"
#include "support/xlsx_builder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

QString Fixture(const char* name) {
    return sourceDir() + QStringLiteral("/tests/reading/fixtures/") + QLatin1String(name);
}

// A file that cannot be opened yields empty bytes, not an error; callers that need the file assert
// it is not empty or that a marker is found in it.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The error of reading `bytes` as a workbook; empty when it reads.
QString ReadError(const QByteArray& bytes, QStringList* lines = nullptr) {
    // Every input is written under the name book.xlsx, whatever it holds, so the reader has to
    // tell CSV text, .xls and .xlsx bytes apart by content, not by extension; the directory and
    // file go when dir leaves scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    EXPECT_TRUE(WriteFile(path, bytes));
    QStringList read;
    QString error;
    const bool ok = ReadWorkbookLines(path, QLatin1Char(','), read, error);
    // These checks tie the result to the error text: success exactly when no error is set, and a
    // failed read must not hand back partial lines.
    EXPECT_EQ(ok, error.isEmpty());
    EXPECT_TRUE(ok || read.isEmpty());
    if (lines)
        *lines = read;
    return error;
}

// A document type declaration whose entities each hold ten of the one before, so &lol9; would
// stand for ten thousand copies of lol; the expected errors show the declaration itself is refused
// rather than expanded.
const QByteArray kLaughs = R"(<!DOCTYPE lolz [
<!ENTITY lol "lol">
<!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
<!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
<!ENTITY lol9 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
]>)";

// Only the sheet text is set; every other part stays as XlsxParts starts it, so each case changes
// just what it tests.
XlsxParts WithSheet(const QByteArray& rows) {
    XlsxParts parts;
    parts.sheet = SheetXml(rows);
    return parts;
}

} // namespace

TEST(WorkbookBadInput, CraftedPackagesGiveAnError) {
    struct Case {
        const char* what;
        XlsxParts parts;
        const char* error;
    };
    // The same declaration goes in turn ahead of the sheet's root element, ahead of the shared
    // strings, and ahead of the workbook, where &lol9; stands in a sheet name.
    XlsxParts laughingSheet = WithSheet("<row><c t=\"inlineStr\"><is><t>&lol9;</t></is></c></row>");
    laughingSheet.sheet.insert(laughingSheet.sheet.indexOf("<worksheet"), kLaughs);
    XlsxParts laughingStrings = WithSheet("<row><c t=\"s\"><v>0</v></c></row>");
    laughingStrings.sharedStrings = kLaughs + "<sst><si><t>&lol9;</t></si></sst>";
    XlsxParts laughingBook = WithSheet("<row><c><v>1</v></c></row>");
    laughingBook.workbook =
        kLaughs + R"(<workbook><sheets><sheet name="&lol9;" r:id="rId1"/></sheets></workbook>)";
    XlsxParts externalEntity = WithSheet("<row><c><v>1</v></c></row>");
    // An entity naming a local file expects the same refusal of the declaration as the laughs.
    externalEntity.sheet.prepend(R"(<!DOCTYPE w [<!ENTITY x SYSTEM "file:///etc/passwd">]>)");
    // There is one shared string, index 0, while the cell asks for index 3.
    XlsxParts missingString = WithSheet("<row><c t=\"s\"><v>3</v></c></row>");
    missingString.sharedStrings = "<sst><si><t>only</t></si></sst>";
    XlsxParts missingSheet = WithSheet("");
    missingSheet.workbookRels =
        R"(<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/other.xml"/></Relationships>)";
    XlsxParts noWorksheet = WithSheet("");
    noWorksheet.workbook = "<workbook><sheets/></workbook>";
    // Dropping the last 20 bytes cuts the closing tags, so the parser reaches the end with
    // elements still open.
    XlsxParts cutSheet = WithSheet("<row><c><v>1</v></c></row>");
    cutSheet.sheet.chop(20);
    // Ten bytes: the UTF-16 little-endian byte order mark FF FE, then <w/> at two bytes a
    // character.
    XlsxParts utf16Sheet;
    utf16Sheet.sheet = QByteArray("\xff\xfe<\0w\0/\0>\0", 10);

    // Rows run from 1 to 1048576 and columns end at XFD, the 16384th. So 16385 cells without
    // references overflow a row, and XFD1 together with A1048576 would pad out to 16384 by 1048576
    // cells. Inline text nests 70 levels against a limit of 64. The last case puts a <c>, its <v>
    // and kMaxChildElements more elements in one row.
    const Case cases[] = {
        {"billion laughs in the sheet", laughingSheet,
         "The workbook part xl/worksheets/sheet1.xml is damaged: Document type declarations are "
         "not allowed"},
        {"billion laughs in the shared strings", laughingStrings,
         "The workbook part xl/sharedStrings.xml is damaged: Document type declarations are not "
         "allowed"},
        {"billion laughs in the workbook", laughingBook,
         "The workbook part xl/workbook.xml is damaged: Document type declarations are not "
         "allowed"},
        {"external entity", externalEntity,
         "The workbook part xl/worksheets/sheet1.xml is damaged: Document type declarations are "
         "not allowed"},
        {"shared string out of range", missingString,
         "The sheet refers to a shared string that is missing: 3"},
        {"column beyond XFD", WithSheet(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"),
         "The sheet names a cell that cannot be: XFE1"},
        {"no cell reference", WithSheet(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"),
         "The sheet names a cell that cannot be: 1A"},
        {"row beyond 1048576", WithSheet(R"(<row r="1048577"><c><v>1</v></c></row>)"),
         "The sheet names a row that cannot be: 1048577"},
        {"row zero", WithSheet(R"(<row r="0"><c><v>1</v></c></row>)"),
         "The sheet names a row that cannot be: 0"},
        {"too many columns without references",
         WithSheet("<row>" + QByteArray("<c><v>1</v></c>").repeated(16385) + "</row>"),
         "The sheet is too large to read"},
        {"last cell of the sheet padded out",
         WithSheet(
             R"(<row r="1"><c r="XFD1"><v>1</v></c></row><row r="1048576"><c r="A1048576"><v>1</v></c></row>)"),
         "The sheet is too large to read"},
        {"sheet cut short", cutSheet,
         "The workbook part xl/worksheets/sheet1.xml is damaged: The XML document ends too early"},
        {"row markup broken", WithSheet("<row><c><v>1</c></row>"),
         "The workbook part xl/worksheets/sheet1.xml is damaged: Start-end tags mismatch"},
        {"sheet part missing", missingSheet, "The workbook has no part xl/worksheets/other.xml"},
        {"no worksheet", noWorksheet, "The workbook has no worksheet"},
        {"UTF-16 sheet", utf16Sheet, "UTF-16 workbook parts are not supported"},
        {"cell text nested 70 deep",
         WithSheet("<row><c t=\"inlineStr\"><is>" + QByteArray("<r>").repeated(70) +
                   QByteArray("</r>").repeated(70) + "</is></c></row>"),
         "The workbook part xl/worksheets/sheet1.xml is too large to read: elements nest more "
         "than 64 levels deep"},
        {"a million and more elements in one cell",
         WithSheet("<row><c><v>1</v>" + QByteArray("<x/>").repeated(xlsx::kMaxChildElements) +
                   "</c></row>"),
         "The workbook part xl/worksheets/sheet1.xml is too large to read: one <row> element "
         "holds more than 1048576 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadError(BuildXlsx(c.parts)).toStdString(), c.error);
    }
}

// An undeclared entity is kept as written, while the predefined &amp; and the character reference
// &#65; still become & and A.
TEST(WorkbookBadInput, EntityReferencesStayText) {
    QStringList lines;
    EXPECT_EQ(
        ReadError(BuildXlsx(WithSheet(
                      "<row><c t=\"inlineStr\"><is><t>&lol9; &amp; &#65;</t></is></c></row>")),
                  &lines),
        "");
    EXPECT_EQ(lines, QStringList{"&lol9; & A"});
}

TEST(WorkbookBadInput, RefusesZipBombs) {
    // A sheet of 16 MiB that deflates about 1000:1.
    XlsxParts parts = WithSheet("<row><c><v>1</v></c></row>" + QByteArray(16 * 1024 * 1024, ' '));
    // The error comes from unpacking and names the ZIP entry, not a workbook part.
    EXPECT_EQ(ReadError(BuildXlsx(parts)),
              "The ZIP entry xl/worksheets/sheet1.xml is too large to unpack");
}

TEST(WorkbookBadInput, NamesTheFormatsItDoesNotRead) {
    // A password-protected .xlsx is an "EncryptedPackage" stream in a compound document.
    QByteArray encrypted = FileBytes(Fixture("bank_export.xls"));
    // The stream name Workbook as a compound document stores it: UTF-16 little-endian with a
    // closing NUL, 18 bytes.
    const QByteArray workbook("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18);
    const qsizetype at = encrypted.indexOf(workbook);
    ASSERT_GT(at, 0);
    const QString name = QStringLiteral("EncryptedPackage");
    // The 34 bytes from the match, which are the old name and the padding after it, become
    // EncryptedPackage in UTF-16 (32 bytes) followed by a two-byte NUL.
    encrypted.replace(
        at, 34, QByteArray(reinterpret_cast<const char*>(name.utf16()), 32) + QByteArray(2, '\0'));
    // The entry's name length sits 0x40 bytes after the start of the name and counts the NUL: 17
    // characters at two bytes each is 34.
    encrypted[at + 0x40] = 34;
    EXPECT_EQ(ReadError(encrypted), "Password-protected workbooks are not supported");

    // In this package the root relationship names xl/workbook.bin as the main part, and that
    // part's 64 bytes are filler.
    ZipBuilder xlsb;
    xlsb.Add(
        "_rels/.rels",
        R"(<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.bin"/></Relationships>)");
    xlsb.Add("xl/workbook.bin", QByteArray(64, '\x83'));
    EXPECT_EQ(ReadError(xlsb.Build()), "Binary workbooks (.xlsb) are not supported");
}

// Padded out, 65536 rows by 256 columns is 16777216 cells, past the 10000000 the error names.
TEST(WorkbookBadInput, RefusesXlsSheetsClaimingGigabytes) {
    // Ten sheets of two cells, A1 and IV65536: the active one's text would be
    // 65536 x 256 cells once padded.
    EXPECT_EQ(ReadError(FileBytes(Fixture("claims_too_many_cells.xls"))),
              "The workbook is too large to read: the sheet has more than 10000000 cells");
}

TEST(WorkbookBadInput, DamagedFilesGiveAnErrorNotACrash) {
    // CSV text and no bytes at all both get the same not-a-workbook answer rather than a parse
    // error.
    EXPECT_EQ(ReadError("Date,Amount\n2024/01/15,-12.34\n"), "The file is not an Excel workbook");
    EXPECT_EQ(ReadError(QByteArray()), "The file is not an Excel workbook");
    QStringList lines;
    QString error;
    // A path that does not exist must also fail with some text; the wording is not fixed here.
    EXPECT_FALSE(ReadWorkbookLines(Fixture("absent.xlsx"), QLatin1Char(','), lines, error));
    EXPECT_FALSE(error.isEmpty());

    for (const char* name : {"bank_export.xlsx", "bank_export.xls"}) {
        SCOPED_TRACE(name);
        const QByteArray good = FileBytes(Fixture(name));
        ASSERT_FALSE(good.isEmpty());
        // Cut anywhere: an error (the ZIP end record or the BIFF stream is gone).
        for (qsizetype n = 8; n < good.size(); n += 97) {
            SCOPED_TRACE(n);
            // Each cut length from 8 bytes upward, in steps of 97, must fail; no cut may yield a
            // shortened but readable workbook.
            EXPECT_FALSE(ReadError(good.left(n)).isEmpty());
        }
        // Any byte changed: an error or some text, never a crash.
        for (qsizetype i = 0; i < good.size(); i += 13) {
            QByteArray bytes = good;
            // XOR with 0xa5 changes every chosen byte; the result is not checked, only that
            // ReadError returns and its own expectations hold.
            bytes[i] = static_cast<char>(bytes[i] ^ 0xa5);
            ReadError(bytes);
        }
    }
}

TEST(WorkbookBadInput, AMillionRowsNeedMemoryForTheirTextOnly) {
    QByteArray rows;
    // The longest row, number 1000000, is 89 bytes, so 90 per row covers the sheet without
    // regrowing.
    rows.reserve(90 * 1000000);
    for (int r = 1; r <= 1000000; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows.append("<row r=\"").append(n).append("\"><c r=\"A").append(n).append("\"><v>");
        rows.append(n).append("</v></c><c r=\"B").append(n).append("\"><v>-12.5</v></c></row>");
    }
    const QByteArray book = BuildXlsx(WithSheet(rows), 1);
    // Releasing the sheet text before reading keeps its 90 MB out of the peak measured below.
    rows = QByteArray();

    QStringList lines;
    EXPECT_EQ(ReadError(book, &lines), "");
    ASSERT_EQ(lines.size(), 1000000);
    EXPECT_EQ(lines.first(), "1,-12.5");
    EXPECT_EQ(lines.last(), "1000000,-12.5");
    // A tree of the 90 MB sheet would take about 600 MB on its own.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The peak is read in kilobytes, so dividing by 1024 gives MB for the whole process, the built
    // package included.
    EXPECT_LT(usage.ru_maxrss / 1024, 900) << "peak MB";
}

TEST(WorkbookBadInput, SharedStringsHoldAtTheirLimitAndEndJustPast) {
    // Exactly at the shared-string limit the book reads; one string more must fail, with the limit
    // named in the error.
    for (const qsizetype count : {xlsx::kMaxSharedStrings, xlsx::kMaxSharedStrings + 1}) {
        SCOPED_TRACE(count);
        // The cell asks for index kMaxSharedStrings - 1, which is the entry holding text only when
        // count equals the limit.
        XlsxParts parts =
            WithSheet("<row><c t=\"s\"><v>" + QByteArray::number(xlsx::kMaxSharedStrings - 1) +
                      "</v></c><c><v>1</v></c></row>");
        // count - 1 empty <si/> entries, then one with text, make count strings in all.
        parts.sharedStrings =
            "<sst>" + QByteArray("<si/>").repeated(count - 1) + "<si><t>last</t></si></sst>";
        QStringList lines;
        const QString error = ReadError(BuildXlsx(parts, 0), &lines); // stored: 1:1
        if (count <= xlsx::kMaxSharedStrings) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(lines, QStringList{"last,1"});
        } else {
            EXPECT_EQ(error, "The workbook is too large to read: it holds more than 2097152 "
                             "shared strings");
        }
    }
}

TEST(WorkbookBadInput, SmallPartsHoldAtTheirLimitsAndEndJustPast) {
    const QByteArray head =
        R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets>)";
    const QByteArray tail = "</workbook>";
    // Each '<' is one tag. The head and tail hold five between them, and every <!----> comment
    // adds one, so the padding brings the total exactly to the limit or one past it.
    const qsizetype ownTags = head.count('<') + tail.count('<');
    struct Case {
        const char* what;
        QByteArray workbook;
        const char* error;
    };
    // The spaces are sized so the whole part is exactly kMaxSmallPartSize bytes; one more space
    // passes the 32 MiB the error names.
    const qsizetype padding = xlsx::kMaxSmallPartSize - head.size() - tail.size();
    const Case cases[] = {
        {"size at the limit", head + QByteArray(padding, ' ') + tail, ""},
        {"size past the limit", head + QByteArray(padding + 1, ' ') + tail,
         "The workbook part xl/workbook.xml is too large to read: it is larger than 32 MiB"},
        {"tags at the limit",
         head + QByteArray("<!---->").repeated(xlsx::kMaxSmallPartMarkup - ownTags) + tail, ""},
        {"tags past the limit",
         head + QByteArray("<!---->").repeated(xlsx::kMaxSmallPartMarkup - ownTags + 1) + tail,
         "The workbook part xl/workbook.xml is too large to read: it holds more than 1048576 "
         "tags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XlsxParts parts = WithSheet("<row><c><v>1</v></c></row>");
        parts.workbook = c.workbook;
        QStringList lines;
        EXPECT_EQ(ReadError(BuildXlsx(parts, 0), &lines), c.error);
        if (*c.error == 0) {
            EXPECT_EQ(lines, QStringList{"1"});
        }
    }
}

TEST(WorkbookBadInput, TheLastRowAndColumnOfASheetRead) {
    // Past them: "row beyond 1048576" and "too many columns" above.
    QStringList lines;
    // 16384 cells without references fill the row to column XFD, one short of the failing case,
    // and join into one line with 16383 commas.
    EXPECT_EQ(ReadError(BuildXlsx(WithSheet(
                            "<row>" + QByteArray("<c><v>1</v></c>").repeated(16384) + "</row>")),
                        &lines),
              "");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().count(QLatin1Char(',')), 16383);
    // A single cell in row 1048576 yields that many lines, the rows before it empty, with the
    // cell's text last.
    EXPECT_EQ(
        ReadError(BuildXlsx(WithSheet(R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row>)")),
                  &lines),
        "");
    ASSERT_EQ(lines.size(), 1048576);
    EXPECT_EQ(lines.last(), "1");
}
