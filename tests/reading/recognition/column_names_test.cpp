/*
 * Tests GetColumnNames, which names the columns from the header line at the profile's start line,
 * or as Field1, Field2 and so on when there is no header, and tests the cell lookups by column
 * name. Header cells come trimmed, an empty cell is named FieldN after its 1-based position, a
 * repeated name gets its 0-based index appended, and the list widens to the longer of the header
 * line and the line after it. referenceUnique states the renaming rule plainly, so a randomized
 * test can compare the real rule against it on many headers.
 */
#include "reading/profiles/csv_config.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_names.h"
#include "reading/text/csv_split.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace ledgrin;

namespace {

// Column names are read as a load reads them, with a context of its own.
class ColumnNames : public testing::Test {
protected:
    TReadingContext context;
};

TCSVConfig profile(bool hasHeader, int startLine, QChar separator = u',') {
    TCSVConfig config;
    config.CHasHeader = hasHeader;
    config.StartLine = startLine;
    config.CFieldSeparator = separator;
    return config;
}

// The renaming rule written the plain quadratic way, to check the fast one against.
void referenceUnique(QStringList& names) {
    // Trims, then upper-cases ASCII letters only, so " amount " and "AMOUNT" share a key while
    // letters beyond ASCII keep their case.
    const auto key = [](const QString& s) {
        QString k = s.trimmed();
        for (QChar& c : k)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        return k;
    };
    // A later name equal to an earlier one gets its own index appended. Because names[c] changes
    // before the outer loop reaches it, renamed names are compared again: in "A,A,A1" the second A
    // becomes A1, which then clashes with the third name and makes it A12.
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype c = i + 1; c < names.size(); ++c)
            if (key(names[i]) == key(names[c]))
                names[c] += QString::number(c);
}

} // namespace

TEST_F(ColumnNames, NamesTheColumns) {
    struct Case {
        const char* name;
        QStringList lines;
        TCSVConfig config;
        QStringList names;
    };
    const QStringList data = {"1,2,3,4,5", "6,7,8,9,10"};
    // In "Date,Amount,,Amount" the empty cell at position 3 becomes Field3, and the second Amount,
    // at index 3, becomes Amount3.
    const Case cases[] = {
        {"header",
         {"Date, Amount ,Memo", "1,2,3", "4,5,6"},
         profile(true, 1),
         {"Date", "Amount", "Memo"}},
        {"empty and repeated header cells",
         {"Date,Amount,,Amount", "1,2,3,4", "5,6,7,8"},
         profile(true, 1),
         {"Date", "Amount", "Field3", "Amount3"}},
        {"more cells after the header",
         QStringList{"Date,Memo,Amount"} + data,
         profile(true, 1),
         {"Date", "Memo", "Amount", "Field4", "Field5"}},
        {"no header",
         {"a,b,c", "1,2,3", "4,5,6"},
         profile(false, 1),
         {"Field1", "Field2", "Field3"}},
        {"no header, wider second line",
         {"a,b", "1,2,3,4", "5"},
         profile(false, 1),
         {"Field1", "Field2", "Field3", "Field4"}},
        {"header on line 2",
         {"Statement 123", "Date;Amount", "1;2", "3;4"},
         profile(true, 2, u';'),
         {"Date", "Amount"}},
        // The line after line 0 is taken to be line 0 itself.
        {"line 0 means the first line",
         {"Date,Amount", "1,2,3", "4,5,6"},
         profile(true, 0),
         {"Date", "Amount"}},
        {"ignores case and blanks",
         {"Amount,AMOUNT, amount "},
         profile(true, 1),
         {"Amount", "AMOUNT1", "amount2"}},
        {"renamed names are compared again", {"A,A,A1"}, profile(true, 1), {"A", "A1", "A12"}},
        {"blank header line", {"", "1,2", "3,4"}, profile(true, 1), {"Field1", "Field2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "stale" shows that the list is replaced rather than appended to.
        QStringList names{"stale"};
        EXPECT_TRUE(GetColumnNames(context, c.lines, names, c.config));
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(ColumnNames, MissingHeaderLineGivesNothing) {
    // A start line past the end, or no lines at all with any start line, yields false and an empty
    // list.
    const std::pair<QStringList, int> cases[] = {
        {{"a,b"}, 2},
        {{}, 1},
        {{}, 0},
        {{}, -3},
    };
    for (const auto& [lines, startLine] : cases) {
        SCOPED_TRACE(startLine);
        QStringList names{"stale"};
        EXPECT_FALSE(GetColumnNames(context, lines, names, profile(true, startLine)));
        EXPECT_TRUE(names.isEmpty());
    }
}

TEST_F(ColumnNames, UniqueNamesMatchThePlainRule) {
    QRandomGenerator random(42);
    // The pool mixes case, a leading blank and names that look like renamed ones, so renaming
    // often clashes with names already present; the width runs from 1 to 14 cells.
    const QStringList pool = {"A", "a", "A1", "a1", "A12", "B", "b2", " A", "A2", "A13", "Field1"};
    for (int round = 0; round < 2000; ++round) {
        QStringList header;
        const int width = 1 + random.bounded(14);
        for (int i = 0; i < width; ++i)
            header.append(pool[random.bounded(pool.size())]);
        QStringList expected = SplitCSVLine(header.join(u','), u','); // cells come trimmed
        referenceUnique(expected);
        QStringList names;
        ASSERT_TRUE(GetColumnNames(context, {header.join(u',')}, names, profile(true, 1)));
        ASSERT_EQ(names, expected) << header.join(u',').toStdString();
    }
}

TEST_F(ColumnNames, WideRepeatedHeaderStaysFast) {
    // 100 000 identical names: a pairwise comparison would take hours.
    const QString header =
        QStringList(QList<QString>(100'000, QStringLiteral("Amount"))).join(u',');
    QStringList names;
    ASSERT_TRUE(GetColumnNames(context, {header}, names, profile(true, 1)));
    ASSERT_EQ(names.size(), 100'000);
    EXPECT_EQ(names[0], "Amount");
    // The last of the 100 000 cells has index 99 999, which becomes its suffix.
    EXPECT_EQ(names[99'999], "Amount99999");
}

TEST_F(ColumnNames, FirstColumnsAreNamedAsInTheWholeLine) {
    // Repeats and empty cells on both sides of the cut; the next line is longer.
    const QString header = QStringLiteral("A,a,,B,A,b,,A,Field3,a");
    // The empty cell at position 3 is named Field3, which the literal Field3 later repeats;
    // without a header the names are simply Field1 to Field12, the width of the next line.
    const QString next = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12");
    for (bool hasHeader : {true, false}) {
        QStringList whole;
        ASSERT_TRUE(GetColumnNames(context, {header, next, next}, whole, profile(hasHeader, 1)));
        ASSERT_EQ(whole.size(), 12);
        // Limiting the count to maxColumns must give exactly the first names of the whole line,
        // and a limit above the width, 13, gives all 12.
        for (qsizetype maxColumns : {1, 3, 9, 10, 11, 12, 13}) {
            SCOPED_TRACE(std::to_string(maxColumns) + (hasHeader ? " header" : " no header"));
            QStringList first;
            ASSERT_TRUE(GetColumnNames(context, {header, next, next}, first, profile(hasHeader, 1),
                                       maxColumns));
            EXPECT_EQ(first, whole.mid(0, std::min<qsizetype>(maxColumns, whole.size())));
        }
    }
}

// A lookup matches the name ignoring case and returns the cell trimmed; an unknown or empty name
// gives false and clears the value, and GetCellValue gives an empty string in those cases.
TEST_F(ColumnNames, LooksUpCellsIgnoringCase) {
    const QStringList names = {"Date", "Amount", "Memo"};
    const QStringList fields = {"01/02/2024", " -5.00 ", "Coffee"};
    struct Case {
        QString column;
        bool found;
        QString value;
    };
    const Case cases[] = {
        {"Amount", true, "-5.00"}, {"AMOUNT", true, "-5.00"}, {"memo", true, "Coffee"},
        {"Balance", false, ""},    {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        QString value = "stale";
        EXPECT_EQ(TryGetCellValue(c.column, names, fields, value), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(GetCellValue(c.column, names, fields), c.value);
    }
    // A short row reads as empty cells rather than past its end.
    QString value;
    EXPECT_TRUE(TryGetCellValue(u"Memo", names, {"01/02/2024"}, value));
    EXPECT_EQ(value, "");
    // IndexOfColumn gives the 0-based position and matches ignoring case.
    EXPECT_EQ(IndexOfColumn(u"mEmO", names), 2);
}
