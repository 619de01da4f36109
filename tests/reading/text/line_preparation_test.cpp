#include "reading/text/csv_split.h"
#include "reading/text/line_preparation.h"

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(LinePreparation, UnwrapsWholeQuotedLines) {
    struct Case {
        QString line, unwrapped;
    };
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
    const std::pair<QString, bool> cases[] = {
        {"", false}, {"abc", false}, {"a\"b", true}, {"\"\"", false}, {"\"a\",\"b", true},
    };
    for (const auto& [line, odd] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(HasOddQuoteCount(line), odd);
    }
}

TEST(LinePreparation, JoinsQuotedLineBreaks) {
    struct Case {
        const char* name;
        QStringList lines, joined;
    };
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
    EXPECT_EQ(SplitCSVLine(lines[0], u','), QStringList({"01/02/2024", "Coffee shop", "-5.00"}));
}

TEST(LinePreparation, OpenQuoteAtTheTopOfAHugeFileIsNotQuadratic) {
    // Regression guard: joining deleted lines one by one and recounted quotes each time.
    QStringList lines{"Date,\"Memo"};
    for (int i = 0; i < 300'000; ++i)
        lines.append(QStringLiteral("01/02/2024,Coffee,-5.00"));
    JoinQuotedLines(lines);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].size(), 10 + 300'000 * 24);
}

TEST(LinePreparation, RemovesLeadingBlankLines) {
    struct Case {
        QStringList lines, kept;
    };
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
