#include "model/text.h"
#include "reading/reading_context.h"
#include "reading/text/csv_split.h"

#include <gtest/gtest.h>

#include <random>

using ledgrin::SplitCSVLine;

namespace {

std::string show(const QStringList& fields) {
    std::string text = "[";
    for (const QString& f : fields)
        text += "<" + f.toStdString() + ">";
    return text + "]";
}

} // namespace

TEST(SplitCSVLine, SplitsCells) {
    struct Case {
        QString line;
        char16_t separator;
        QStringList fields;
    };
    const QString nbsp(QChar(0x00A0));
    const Case cases[] = {
        {"", u',', {}},
        {"a,b,c", u',', {"a", "b", "c"}},
        {"  a  , b\t,c ", u',', {"a", "b", "c"}},
        {"a;b;c", u',', {"a;b;c"}},
        // A trailing separator gives a trailing empty cell, with or without trailing blanks.
        {"a,b,", u',', {"a", "b", ""}},
        {"a,b,   ", u',', {"a", "b", ""}},
        {",", u',', {"", ""}},
        {"   ", u',', {""}},
        // A whole line quoted as one unit, with no quote inside.
        {"\"1,2,3\"", u',', {"1", "2", "3"}},
        {"  \"1,2,3\"  ", u',', {"1", "2", "3"}},
        {"\"a\",\"b\"", u',', {"a", "b"}},
        {"\"abc\"", u',', {"abc"}},
        // Quoted cells: separators kept, "" is one quote.
        {"\"Coffee, shop\",-5.00", u',', {"Coffee, shop", "-5.00"}},
        {"\"a \"\"quoted\"\" word\",x", u',', {"a \"quoted\" word", "x"}},
        {"\"x\"\"\",y", u',', {"x\"", "y"}},
        {"\"\"\"x\"\"\",y", u',', {"x", "y"}},
        {"\"a\",  \"b\"  ", u',', {"a", "b"}},
        {"\"\",x", u',', {"", "x"}},
        // A quote in the middle of an unquoted cell switches the quoted state too.
        {"a\"b,c\"d", u',', {"ab,cd"}},
        // An unbalanced quote swallows the rest of the line.
        {"x,\"a,b", u',', {"x", "a,b"}},
        {"a,\"b,", u',', {"a", "b,", ""}},
        // No-break spaces become spaces; a cell of them alone is empty.
        {nbsp + nbsp + ",x", u',', {"", "x"}},
        {"a" + QString(QChar(0xC2A0)) + "b,\"c" + nbsp + "d\"", u',', {"a b", "c d"}},
        {"01.02.2024;\"Coffee; shop\";-12,50", u';', {"01.02.2024", "Coffee; shop", "-12,50"}},
        {"01/02/2024|Coffee|-12.50", u'|', {"01/02/2024", "Coffee", "-12.50"}},
        // Tab: empty cells at either end keep their place.
        {"a\tb\tc", u'\t', {"a", "b", "c"}},
        {"\tb\tc", u'\t', {"", "b", "c"}},
        {"a\tb\t", u'\t', {"a", "b", ""}},
        {"a\t\t\r", u'\t', {"a", "", ""}},
        {"\"a\tb\"", u'\t', {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line: <" + c.line.toStdString() + ">");
        EXPECT_EQ(show(SplitCSVLine(c.line, QChar(c.separator))), show(c.fields));
    }
}

TEST(SplitCSVLine, ReusesTheListSafely) {
    QStringList fields;
    SplitCSVLine(u"alpha,beta,gamma,delta", fields, u',');
    const QStringList kept = fields; // a caller's copy must not change
    SplitCSVLine(u"x,\"y\"", fields, u',');
    EXPECT_EQ(show(fields), show({"x", "y"}));
    EXPECT_EQ(show(kept), show({"alpha", "beta", "gamma", "delta"}));
    SplitCSVLine(u"1,2,3,4,5,6", fields, u',');
    EXPECT_EQ(show(fields), show({"1", "2", "3", "4", "5", "6"}));

    // The line may be one of the cells being overwritten.
    fields = QStringList{"a;b;c", "x"};
    SplitCSVLine(fields[0], fields, u';');
    EXPECT_EQ(show(fields), show({"a", "b", "c"}));
}

TEST(SplitCSVLine, HandlesHugeAndOddLines) {
    // 10 MB of cells, and one quote that never closes.
    QString line;
    for (int i = 0; i < 1'000'000; ++i)
        line += QStringLiteral("12345678,");
    QStringList fields;
    SplitCSVLine(line, fields, u',');
    ASSERT_EQ(fields.size(), 1'000'001);
    EXPECT_EQ(fields.front(), "12345678");
    EXPECT_EQ(fields.back(), "");

    SplitCSVLine(QString("\"") + line + "end", fields, u',');
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.front().size(), line.size() + 3);

    // Lone surrogates and control characters are cells like any other.
    const QString odd = QString(QChar(0xD800)) + "\x01," + QChar(0xDFFF) + QChar(0);
    SplitCSVLine(odd, fields, u',');
    EXPECT_EQ(fields, QStringList({QString(QChar(0xD800)), QString(QChar(0xDFFF))}));
}

TEST(SplitLine, DatesWithSlashOrHyphenTurnDotSeparatorsOff) {
    struct Case {
        QString line;
        bool dotStaysOn;
    };
    const Case cases[] = {
        {"01/02/2024,Coffee,-5.00", false},
        {"2024-01-02;Coffee;-5,00", false},
        {"01.02.2024,Coffee,-5.00", true},
        {"a-b,1/x,Coffee", true},             // slashes and hyphens, but no dates
        {"01.02.2024;-5,00;-1.234,56", true}, // negative amounts are never dates
        {"01.02.2024;Coffee;2024-01-02", false},
        {"01.02.2024;Coffee;1/2", false},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QChar separator = c.line.contains(u';') ? u';' : u',';
        // The load's split says what it saw and switches dots off for the load.
        ledgrin::TReadingContext context;
        QStringList fields;
        EXPECT_EQ(context.SplitLine(c.line, fields, separator), !c.dotStaysOn);
        EXPECT_EQ(fields, SplitCSVLine(c.line, separator));
        EXPECT_EQ(context.Dates.IsDotConsideredAsSeparator(), c.dotStaysOn);
        // Once off, they stay off and nothing more is reported.
        EXPECT_FALSE(context.SplitLine(c.line, fields, separator));
        EXPECT_EQ(context.Dates.IsDotConsideredAsSeparator(), c.dotStaysOn);
    }
}

// Lines are scanned sixteen characters at a time: a separator, a quote or a no-break
// space at every place of lines of every length up to twice the block size and beyond.
TEST(SplitCSVLine, FindsBreaksWherever) {
    for (qsizetype length = 1; length <= 40; ++length) {
        for (qsizetype at = 0; at < length; ++at) {
            SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
            QString line(length, QChar(u'a'));
            line[at] = u',';
            QStringList expected = {line.left(at), line.mid(at + 1)};
            EXPECT_EQ(SplitCSVLine(line, u','), expected) << show(SplitCSVLine(line, u','));

            for (const char16_t space : {char16_t(0x00A0), char16_t(0xC2A0)}) {
                line[at] = QChar(space);
                QString cell(length, QChar(u'a'));
                cell[at] = u' ';
                expected = {ledgrin::TrimText(cell)};
                EXPECT_EQ(SplitCSVLine(line, u','), expected) << show(SplitCSVLine(line, u','));
            }

            // 'aa"a,a"a': the quoted part keeps its separator.
            line = QString(length, QChar(u'a'));
            line[at] = u'"';
            line += QStringLiteral(",b\",c");
            QString quoted = line;
            quoted.remove(u'"');
            expected = {quoted.left(quoted.size() - 2), QStringLiteral("c")};
            EXPECT_EQ(SplitCSVLine(line, u','), expected) << show(SplitCSVLine(line, u','));
        }
    }
}

TEST(SplitCSVLine, StopsAfterTheCellsAsked) {
    struct Case {
        const char* line;
        qsizetype maxCells;
        const char* expected;
    };
    const Case cases[] = {
        {"a,b,c,d", 2, "[<a><b>]"},
        {"a,b,c,d", 4, "[<a><b><c><d>]"},
        {"a,b,c,d", 5, "[<a><b><c><d>]"},
        {"a,b,", 2, "[<a><b>]"},   // the trailing empty cell is past the limit
        {"a,b,", 3, "[<a><b><>]"}, // and at it
        {"\"x,y\",\"z\",w", 2, "[<x,y><z>]"},
        {"\"x,y\",\"z\",w", 1, "[<x,y>]"},
        {"a,\"b,", 1, "[<a>]"},
        {"a,b", 0, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + std::to_string(c.maxCells));
        QStringList fields{"stale", "stale", "stale", "stale", "stale", "stale"};
        SplitCSVLine(QString::fromUtf8(c.line), fields, u',', c.maxCells);
        EXPECT_EQ(show(fields), c.expected);
        // The first cells are those of the whole split.
        const QStringList whole = SplitCSVLine(QString::fromUtf8(c.line), u',');
        EXPECT_EQ(fields, whole.mid(0, fields.size()));
    }
}

// The block scans against the plain loops, on random lines of every length
// around the block size, from every start, with breaks (and near misses such
// as U+00A1 and U+C2A1) anywhere in a block.
TEST(SplitCSVLine, BlockScansAgreeWithThePlainLoops) {
    const char16_t alphabet[] = {u'a',   u'a',   u'a',   u'1', u',', u';', u'\t',  u'"',  0x00A0,
                                 0xC2A0, 0x00A1, 0xC2A1, u'/', u'-', u'.', 0x2010, 0xFF0F};
    std::mt19937 random(29);
    for (int i = 0; i < 20000; ++i) {
        QString line;
        const int length = int(random() % 70);
        const bool sparse = random() % 2; // most lines: long runs without a break
        for (int k = 0; k < length; ++k)
            line +=
                QChar(sparse && random() % 16 ? u'a' : alphabet[random() % std::size(alphabet)]);
        for (const QChar separator : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
            const qsizetype from = qsizetype(random() % (line.size() + 2));
            SCOPED_TRACE(testing::Message()
                         << "line " << i << " '" << line.toStdString() << "' from " << from);
            ASSERT_EQ(ledgrin::FindCellBreak(line, from, separator),
                      ledgrin::FindCellBreakReference(line, from, separator));
        }
        ASSERT_EQ(ledgrin::HasSlashOrHyphen(line), ledgrin::HasSlashOrHyphenReference(line))
            << line.toStdString();
    }
}

// The view form against the list form, on random lines heavy in quotes, separators,
// blanks and no-break spaces, split one after the other into the same cells and
// with limits on the cells: the same cells every time. The views of one split
// must all still read right after the last cell is made, quoted ones included.
// Every other line is a plain one (letters, separators, blanks), which the view
// form splits on its own shorter way, and a few of those get a single quote or
// no-break space somewhere, which sends them back to the general way.
TEST(SplitCSVLine, ViewsAgreeWithTheList) {
    const char16_t alphabet[] = {u'a', u'b', u'1',   u',',   u';', u'\t', u'"',
                                 u'"', u' ', 0x00A0, 0xC2A0, u'/', u'-',  0x00E9};
    const char16_t plain[] = {u'a', u'b',  u'1',   u'1',   u'1',   u'.', u',', u';',  u'\t',
                              u' ', u'\r', 0x00A1, 0xC2A1, 0x00E9, u'/', u'-', 0x2003};
    const char16_t breaks[] = {u'"', 0x00A0, 0xC2A0};
    std::mt19937 random(1217);
    ledgrin::TLineCells cells;
    for (int i = 0; i < 40000; ++i) {
        QString line;
        const int length = int(random() % (i % 100 < 2 ? 400 : 60));
        const bool isPlain = i % 2 == 1;
        for (int k = 0; k < length; ++k)
            line += QChar(isPlain ? plain[random() % std::size(plain)]
                                  : alphabet[random() % std::size(alphabet)]);
        if (isPlain && length > 0 && random() % 8 == 0)
            line[random() % length] = breaks[random() % std::size(breaks)];
        const QChar separator = i % 3 == 0 ? u';' : i % 3 == 1 ? u',' : u'\t';
        const qsizetype maxCells = random() % 4 == 0 ? qsizetype(random() % 6) : ledgrin::kAllCells;
        SCOPED_TRACE(testing::Message() << "line " << i << " '" << line.toStdString()
                                        << "' at most " << maxCells << " cells");
        QStringList fields{"stale"};
        SplitCSVLine(line, fields, separator, maxCells);
        SplitCSVLine(line, cells, separator, maxCells);
        ASSERT_EQ(show(cells.ToStringList()), show(fields));
    }
}

TEST(SplitLine, TheViewFormSeesTheDatesTheListFormSees) {
    const char* lines[] = {"01/02/2024,Coffee,-5.00", "01.02.2024;Coffee;2024-01-02",
                           "01.02.2024;-5,00;-1.234,56", "\"01/02/2024\",x", "a-b,1/x,Coffee"};
    for (const char* text : lines) {
        SCOPED_TRACE(text);
        const QString line = QString::fromUtf8(text);
        const QChar separator = line.contains(u';') ? u';' : u',';
        ledgrin::TReadingContext byList;
        ledgrin::TReadingContext byViews;
        QStringList fields;
        ledgrin::TLineCells cells;
        EXPECT_EQ(byViews.SplitLine(line, cells, separator),
                  byList.SplitLine(line, fields, separator));
        EXPECT_EQ(cells.ToStringList(), fields);
        EXPECT_EQ(byViews.Dates.IsDotConsideredAsSeparator(),
                  byList.Dates.IsDotConsideredAsSeparator());
    }
}
