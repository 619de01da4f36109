/*
 * Checks the steps that prepare a statement's lines and the single pass, PrepareStatementBytes,
 * that turns raw bytes into lines. Small tables fix UnwrapQuotedLine, HasOddQuoteCount,
 * JoinQuotedLines and RemoveLeadingBlankLines. PrepareAsLists chains decoding, the binary check
 * and these steps into a reference. Fixed, random and statement-like byte files, in several
 * encodings and with or without column alignment, must then give the same lines and error from
 * PrepareStatementBytes. The last test does the same for sheet rows through PrepareDecodedLines.
 */
#include "reading/text/csv_split.h"
#include "reading/text/line_preparation.h"

#include "model/codepage.h"
#include "reading/text/text_decoding.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <random>

using namespace ledgrin;

TEST(LinePreparation, UnwrapsWholeQuotedLines) {
    struct Case {
        QString line, unwrapped;
    };
    // As the cases show, unwrapping drops the outer quotes and halves each doubled quote. For
    // example, six quotes lose the outer two, and the four left halve to two.
    const Case cases[] = {
        {"\"a,\"\"b\"\",c\"\"\"", "a,\"b\",c\""},
        {"\"01/02/2024,\"\"Coffee, shop\"\",-5.00\"\"\"", "01/02/2024,\"Coffee, shop\",-5.00\""},
        {"\"\"\"\"", "\""},
        {"\"\"\"\"\"\"", "\"\""},
        {"\"\"\"", "\"\"\""},   // shorter than 4
        {"\"abc\"", "\"abc\""}, // ends with one quote only
        {"a\"\"\"", "a\"\"\""}, // does not start with a quote
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(UnwrapQuotedLine(c.line), c.unwrapped);
    }
}

TEST(LinePreparation, CountsQuotes) {
    // Three quotes in "a","b count as odd; the two of "" are even.
    const std::pair<QString, bool> cases[] = {
        {"", false}, {"abc", false}, {"a\"b", true}, {"\"\"", false}, {"\"a\",\"b", true},
    };
    for (const auto& [line, odd] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(HasOddQuoteCount(line), odd);
    }
}

// The block count against the plain one, on lines of lengths around the block
// with quotes anywhere, also in the last, partial block.
TEST(LinePreparation, QuoteParityAgreesWithItsReference) {
    std::mt19937 random(37);
    for (int i = 0; i < 20000; ++i) {
        QString line;
        const int length = int(random() % 70);
        for (int k = 0; k < length; ++k)
            line += QChar(random() % 8 == 0 ? u'"' : (random() % 2 ? u'a' : char16_t(0x2022)));
        SCOPED_TRACE(testing::Message() << "line " << i << ": " << line.toStdString());
        ASSERT_EQ(HasOddQuoteCount(line), HasOddQuoteCountReference(line));
    }
}

TEST(LinePreparation, JoinsQuotedLineBreaks) {
    struct Case {
        const char* name;
        QStringList lines, joined;
    };
    // A line with an open quote is joined to the following lines, each joined with one blank,
    // until the quotes balance. An empty line inside the quotes therefore leaves two blanks.
    // Whole-quoted lines are unwrapped after joining, and a quote still open at the end is left
    // alone.
    const Case cases[] = {
        {"one break",
         {"Date,Memo,Amount", "01/02,\"first", "second\",5", "01/03,x,6"},
         {"Date,Memo,Amount", "01/02,\"first second\",5", "01/03,x,6"}},
        {"two breaks", {"\"a", "b", "c\",1"}, {"\"a b c\",1"}},
        {"open quote on the last line stays", {"a,b", "c,\"d"}, {"a,b", "c,\"d"}},
        {"empty line inside the quotes", {"\"a", "", "b\""}, {"\"a  b\""}},
        {"wrapped lines", {"\"a,\"\"b\"\"\"", "c"}, {"a,\"b\"", "c"}},
        {"wrapped after joining", {"\"a,\"\"x", "y\"\"\"", "z"}, {"a,\"x y\"", "z"}},
        {"nothing to do", {"", "a", ""}, {"", "a", ""}},
        {"empty list", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = c.lines;
        JoinQuotedLines(lines);
        EXPECT_EQ(lines, c.joined);
    }
}

TEST(LinePreparation, JoinedCellKeepsTheSpace) {
    QStringList lines = {"01/02/2024,\"Coffee", "shop\",-5.00"};
    JoinQuotedLines(lines);
    ASSERT_EQ(lines.size(), 1);
    // The blank added by the join ends up inside the quoted cell.
    EXPECT_EQ(SplitCSVLine(lines[0], u','), QStringList({"01/02/2024", "Coffee shop", "-5.00"}));
}

TEST(LinePreparation, OpenQuoteAtTheTopOfAHugeFileIsNotQuadratic) {
    // Regression guard: joining deleted lines one by one and recounted quotes each time.
    QStringList lines{"Date,\"Memo"};
    for (int i = 0; i < 300'000; ++i)
        lines.append(QStringLiteral("01/02/2024,Coffee,-5.00"));
    JoinQuotedLines(lines);
    ASSERT_EQ(lines.size(), 1);
    // "Date,\"Memo" is 10 characters, and each joined line adds a blank plus its 23 characters: 10
    // + 300000 × 24.
    EXPECT_EQ(lines[0].size(), 10 + 300'000 * 24);
}

TEST(LinePreparation, RemovesLeadingBlankLines) {
    struct Case {
        QStringList lines, kept;
    };
    // A line counts as blank when every character is at or below 32, control codes included.
    // Removal stops at the first other line, so later blank lines stay.
    const Case cases[] = {
        {{"", " \t", "\x01", "a", "", "b"}, {"a", "", "b"}},
        {{"", "  "}, {}},
        {{QString(QChar(0x00A0)), "a"}, {QString(QChar(0x00A0)), "a"}}, // above code 32
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        QStringList lines = c.lines;
        RemoveLeadingBlankLines(lines);
        EXPECT_EQ(lines, c.kept);
    }
}

namespace {

// The list steps a load ran before the lines were prepared one at a time: the
// plain reference of PrepareStatementBytes.
TTextReadError PrepareAsLists(const QByteArray& bytes, TInputEncoding encoding, bool align,
                              QStringList& lines) {
    // Cleared first, so both error paths return an empty list.
    lines.clear();
    if (!DecodeStatementBytes(bytes, encoding, lines))
        return TTextReadError::NotUtf8;
    // A file is refused as binary only when the raw bytes hold other control bytes and the decoded
    // lines also look binary.
    if (HoldsOtherControlBytes(bytes) && LooksLikeBinary(lines)) {
        lines.clear();
        return TTextReadError::NotText;
    }
    // Same order as the single pass: join, then drop leading blanks, then align if asked.
    JoinQuotedLines(lines);
    RemoveLeadingBlankLines(lines);
    if (align)
        AlignTextColumns(lines);
    return TTextReadError::None;
}

// Printable ASCII is shown as it is and everything else as <hex>. Each line ends in '|', so an
// empty list ("") differs from one empty line ("|").
std::string Show(const QStringList& lines) {
    std::string out;
    for (const QString& line : lines) {
        for (QChar c : line)
            out += c.unicode() >= 32 && c.unicode() < 127
                       ? std::string(1, char(c.unicode()))
                       : QString::asprintf("<%X>", c.unicode()).toStdString();
        out += "|";
    }
    return out;
}

std::string ShowBytes(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// Whether the bytes prepare into the lines (and the error) the list steps give;
// a failure names the bytes.
bool PreparesAsTheListSteps(const QByteArray& bytes, TInputEncoding encoding, bool align) {
    QStringList expected;
    // Returns true on a match. On a mismatch it adds its own failure naming the bytes and returns
    // false, so the callers stop at the first bad file.
    const TTextReadError expectedError = PrepareAsLists(bytes, encoding, align, expected);
    TLinePreparation how;
    how.AlignColumns = align;
    TSourceLines lines;
    const TTextReadError error = PrepareStatementBytes(bytes, encoding, how, lines);
    if (error == expectedError && lines.ToStringList() == expected)
        return true;
    ADD_FAILURE() << "bytes " << ShowBytes(bytes) << " in encoding " << int(encoding)
                  << (align ? ", aligned" : "") << ":\n  lists " << Show(expected) << "\n  lines "
                  << Show(lines.ToStringList());
    return false;
}

} // namespace

TEST(LinePreparation, FilesOfEveryEncodingPrepareAsTheListStepsDo) {
    struct Case {
        const char* name;
        TInputEncoding encoding;
        QByteArray bytes;
        bool align;
    };
    // The three-byte mark, used at file starts and also inside later lines.
    const QByteArray mark("\xEF\xBB\xBF");
    const Case cases[] = {
        {"CR, LF and CR LF, no line end at the end", TInputEncoding::Auto,
         "Date,Amount\r01/02/2020,1\n01/03/2020,2\r\n01/04/2020,3", false},
        {"a quoted cell over three lines", TInputEncoding::Auto,
         "Date,Memo,Amount\r\n01/02/2020,\"Coffee\r\nshop\nSeattle\",-4.50\r\n", false},
        {"a quote left open to the end", TInputEncoding::Auto, "a,\"b\nc\nd", false},
        {"whole-quoted lines", TInputEncoding::Auto,
         "\"Date,\"\"Memo\"\",Amount\"\"\"\n\"01/02/2020,\"\"Coffee\nshop\"\",-4.50\"\"\"\n",
         false},
        {"leading blank lines", TInputEncoding::Auto, "\r\n \t\n\nDate,Amount\n\n1,2\n", false},
        {"aligned columns of a .txt", TInputEncoding::Auto,
         "01/02/2020  COFFEE SHOP  $4.50\n01/03/2020\tTEA  $1\n", true},
        {"UTF-8 mark and letters", TInputEncoding::Auto,
         mark + QStringLiteral("Date;Libellé\n01.02.2020;\"Café\nMüller\"\n").toUtf8(), false},
        {"a mark starting a later line", TInputEncoding::Utf8,
         QStringLiteral("é\n").toUtf8() + mark + mark + "x\n" + mark, false},
        {"Windows-1252", TInputEncoding::Auto, "Caf\xE9,\"1\r\n2\"\r\n", false},
        {"UTF-8 with a stray byte", TInputEncoding::Auto,
         QStringLiteral("Café,\"a\n").toUtf8() + "b\xE9\"\n", false},
        {"UTF-16 with its mark", TInputEncoding::Auto,
         "\xFF\xFE" + EncodeText(u"Date,Memo\r\n1,\"a\r\nb\"\r\n", "UTF-16LE"), false},
        {"UTF-16 without a mark, on one long line", TInputEncoding::Auto,
         EncodeText(QString(30, u'x') + QStringLiteral(",\"") + QString(400, u'y') +
                        QStringLiteral("\"\n"),
                    "UTF-16LE"),
         false},
        {"Unicode chosen", TInputEncoding::Unicode,
         EncodeText(u"Date,Amount\n\xD83D,1\n", "UTF-16LE"), false},
        {"Shift-JIS", TInputEncoding::Japanese, "\x93\xFA\x95\x74,\"\x82\xA0\n\x82\xA2\"\n", false},
        {"Polish", TInputEncoding::Polish, "\xB3\xF3\x9C,1\n", false},
        {"Hebrew", TInputEncoding::Hebrew, "\xF9\xEC\xE5\xED,1\n", false},
        {"NUL bytes", TInputEncoding::Auto, QByteArray("a,b\n\0,1\n", 8), false},
        {"a few control bytes", TInputEncoding::Western,
         "\x01" + QByteArray(120, 'a') + "\n\"b\nc\"\n", false},
        {"not UTF-8", TInputEncoding::Utf8, "Caf\xE9\n", false},
        {"empty", TInputEncoding::Auto, QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        const TTextReadError expectedError = PrepareAsLists(c.bytes, c.encoding, c.align, expected);
        TLinePreparation how;
        how.AlignColumns = c.align;
        TSourceLines lines;
        EXPECT_EQ(PrepareStatementBytes(c.bytes, c.encoding, how, lines), expectedError);
        // Compared through Show, so a mismatch prints control and non-ASCII characters readably.
        EXPECT_EQ(Show(lines.ToStringList()), Show(expected));
    }
}

TEST(LinePreparation, RandomFilesPrepareAsTheListStepsDo) {
    // Files made of the pieces the steps and the decoders look at, in every
    // encoding, with and without column alignment.
    const QByteArray pieces[] = {
        "a",        "1",    ",",    ";",  "\"",       "\"\"",    " ",
        "  ",       "$",    "\t",   "\r", "\n",       "\r\n",    "\xEF\xBB\xBF",
        "\xC3\xA9", "\xE9", "\xA9", "\0", "\xFF\xFE", "\x82\xA0"};
    const TInputEncoding encodings[] = {TInputEncoding::Auto,    TInputEncoding::Western,
                                        TInputEncoding::Utf8,    TInputEncoding::Unicode,
                                        TInputEncoding::Polish,  TInputEncoding::Hebrew,
                                        TInputEncoding::Japanese};
    QRandomGenerator random(15);
    for (int n = 0; n < 3000; ++n) {
        QByteArray bytes;
        const int count = int(random.bounded(40));
        for (int i = 0; i < count; ++i) {
            const QByteArray& piece = pieces[random.bounded(int(std::size(pieces)))];
            // The "\0" piece becomes an empty QByteArray, since construction from a C string stops
            // at the NUL, so a single zero byte is put in its place.
            bytes += piece.isEmpty() ? QByteArray(1, '\0') : piece;
        }
        // Encodings cycle with n, so each one gets every seventh file.
        const TInputEncoding encoding = encodings[n % std::size(encodings)];
        const bool align = random.bounded(2) == 1;
        // Stops after the first failing file.
        if (!PreparesAsTheListSteps(bytes, encoding, align))
            return;
    }
}

// Statement-like files: long lines, most of them plain, which go into the lines
// as the line ends are looked for, between lines the steps change (quotes that
// open, wrap or balance, marks, blank lines), in every encoding the bytes may
// be kept in, with every kind of line end.
TEST(LinePreparation, RandomStatementsPrepareAsTheListStepsDo) {
    // Cells include dates, amounts with commas, quoted cells with commas and doubled quotes, and
    // the halves of a quote that opens on one line and closes on a later one.
    const QByteArray cells[] = {"01/02/2020",
                                "COFFEE SHOP 1234 SEATTLE WA",
                                "-4.50",
                                "1,234.56",
                                "\"Caf\xC3\xA9, Z\xC3\xBCrich\"",
                                "\"a\"\"b\"",
                                "\"open",
                                "close\"",
                                "",
                                " ",
                                "\t",
                                "\xF0\x9F\x98\x80"};
    const QByteArray ends[] = {"\n", "\r\n", "\r", "\n\n", "\n \n"};
    // Four of the seven starts are empty, so most lines start plain; the others start with a
    // quote, two marks or blanks.
    const QByteArray starts[] = {"", "", "", "", "\"", "\xEF\xBB\xBF\xEF\xBB\xBF", "  "};
    const TInputEncoding encodings[] = {TInputEncoding::Auto, TInputEncoding::Utf8,
                                        TInputEncoding::Western};
    QRandomGenerator random(1217);
    for (int n = 0; n < 1500; ++n) {
        QByteArray bytes;
        // Every fifth file starts with a mark.
        if (n % 5 == 0)
            bytes += "\xEF\xBB\xBF";
        // One line end is chosen per file.
        const QByteArray& end = ends[random.bounded(int(std::size(ends)))];
        const int lineCount = int(random.bounded(30));
        for (int line = 0; line < lineCount; ++line) {
            bytes += starts[random.bounded(int(std::size(starts)))];
            const int cellCount = int(random.bounded(1, 7));
            for (int cell = 0; cell < cellCount; ++cell) {
                if (cell > 0)
                    bytes += ',';
                bytes += cells[random.bounded(int(std::size(cells)))];
            }
            // The last line gets a line end half the time, and about one line end in eight is
            // drawn fresh, so a file can mix kinds of line end.
            if (line + 1 < lineCount || random.bounded(2) == 0)
                bytes += random.bounded(8) == 0 ? ends[random.bounded(int(std::size(ends)))] : end;
        }
        const TInputEncoding encoding = encodings[n % std::size(encodings)];
        // Column alignment is asked for in about one file in four.
        const bool align = random.bounded(4) == 0;
        if (!PreparesAsTheListSteps(bytes, encoding, align))
            return;
    }
}

TEST(LinePreparation, SheetLinesPrepareAsTheListStepsDo) {
    QRandomGenerator random(4);
    // Pieces include a run of separators and a lone surrogate.
    const QString pieces[] = {"a", ",", ",,,,", "\"", " ", "\t", ";", QString(QChar(0xD800))};
    for (int n = 0; n < 2000; ++n) {
        QStringList sheet;
        const int count = int(random.bounded(8));
        for (int i = 0; i < count; ++i) {
            QString line;
            const int length = int(random.bounded(5));
            for (int j = 0; j < length; ++j)
                line += pieces[random.bounded(int(std::size(pieces)))];
            sheet.append(line);
        }
        // Reference for sheets: join, drop leading blank lines, then drop empty sheet lines.
        // PrepareDecodedLines with DropEmptySheetRows must give the same lines.
        QStringList expected = sheet;
        JoinQuotedLines(expected);
        RemoveLeadingBlankLines(expected);
        RemoveEmptySheetLines(expected);
        TLinePreparation how;
        how.DropEmptySheetRows = true;
        const QStringList prepared = PrepareDecodedLines(sheet, how).ToStringList();
        if (prepared != expected) {
            ADD_FAILURE() << "sheet " << Show(sheet) << ":\n  lists " << Show(expected)
                          << "\n  lines " << Show(prepared);
            return;
        }
    }
}
