/*
 * Checks DetectFieldSeparator, which picks the separator that gives the most cells over a load's
 * first lines and keeps a candidate order in the TReadingContext. Each test gets a fresh context
 * from the fixture. The candidate order that one call leaves behind therefore carries only into
 * later calls of the same test, and the second test depends on that.
 */
#include "reading/reading_context.h"
#include "reading/text/field_separator.h"
#include "reading/text/reading_limits.h"

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

class FieldSeparator : public testing::Test {
protected:
    // Holds SeparatorCandidates, which every detection reorders.
    TReadingContext context;
};

// count copies of line, used to build texts longer than the lines that are looked at.
QStringList repeat(const QString& line, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}

} // namespace

TEST_F(FieldSeparator, ChoosesTheSeparatorGivingMostCells) {
    struct Case {
        const char* name;
        QStringList lines;
        // The preferred separator may be outside the candidates ('#'); a tie then falls to the
        // list order.
        char16_t preferred, expected;
    };
    const Case cases[] = {
        {"semicolon beats preferred comma", {"a;b;c", "d;e;f"}, u',', u';'},
        {"tab", {"Date\tMemo\tAmount", "01/02\tCoffee, shop\t-5,00"}, u',', u'\t'},
        {"pipe", {"a|b|c"}, u',', u'|'},
        {"tie goes to the preferred", {"a,b;c"}, u';', u';'},
        {"tie goes to the preferred comma", {"a,b;c"}, u',', u','},
        {"tie without the preferred goes to the list order", {"a,b;c"}, u'#', u','},
        {"no separator at all", {"abc", "def"}, u';', u';'},
        {"decimal commas in semicolon lines",
         {"Datum;Text;Betrag", "01.02.2024;Kaffee;-5,00", "02.02.2024;Miete, Februar;-500,00"},
         u',',
         u';'},
        // '; ; ; ; ,' between cells is filler, not five semicolon cells.
        {"semicolon filler", {"x; ; ; ; ,y", "x; ; ; ; ,y"}, u',', u','},
        {"only the first 20 lines count", repeat("a,b", 20) + repeat("a;b;c;d", 100), u'|', u','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectFieldSeparator(context, c.lines, QChar(c.preferred)), QChar(c.expected));
    }
}

TEST_F(FieldSeparator, EmptyTextGivesThePreferredAndReordersTheCandidates) {
    EXPECT_EQ(DetectFieldSeparator(context, {}, u';'), QChar(u';'));
    // The preferred separator moves to the front and the other candidates keep their relative
    // order.
    EXPECT_EQ(context.SeparatorCandidates, QList<QChar>({u';', u',', u'\t', u'|'}));

    EXPECT_EQ(DetectFieldSeparator(context, {}, u'#'), QChar(u'#'));
    // A preferred separator that is not yet a candidate is put in front, and the list grows to
    // five.
    EXPECT_EQ(context.SeparatorCandidates, QList<QChar>({u'#', u';', u',', u'\t', u'|'}));

    // A newcomer stays in the list for good.
    EXPECT_EQ(DetectFieldSeparator(context, {"a;b"}, u','), QChar(u';'));
    // ',' moves to the front and '#' stays, even though ';' won the detection.
    EXPECT_EQ(context.SeparatorCandidates, QList<QChar>({u',', u'#', u';', u'\t', u'|'}));

    // Earlier preferences decide later ties between the others.
    EXPECT_EQ(DetectFieldSeparator(context, {"a;b#c"}, u'|'), QChar(u'#'));
}

TEST_F(FieldSeparator, CountsNoMoreCellsPerLineThanTheRecognitionLimit) {
    // Comma gives one cell more than semicolon; both are counted only up to the
    // limit, so once both reach it they tie and the preferred semicolon wins.
    const auto line = [](qsizetype semicolonCells) {
        // line(n) holds n - 1 semicolons, which split into n cells, and n commas, which split into
        // n + 1. For n = 3 the line ";;,,," gives 3 semicolon cells and 4 comma cells.
        return QString(semicolonCells - 1, u';') + QString(semicolonCells, u',');
    };
    // With n one below the limit, comma counts the full limit and semicolon one less, so comma
    // wins over the preferred ';'.
    EXPECT_EQ(DetectFieldSeparator(context, {line(kMaxRecognitionCells - 1)}, u';'), u',');
    // With n at the limit, comma's n + 1 cells are counted as n, so the two tie and the preferred
    // ';' wins.
    EXPECT_EQ(DetectFieldSeparator(context, {line(kMaxRecognitionCells)}, u';'), u';');
}
