#include "reading/text/line_preparation.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(TextColumns, BlankAlignedColumnsBecomeTabs) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        // each gap becomes a tab and a blank; the blank before "$" follows a tab and stays
        {"01/02/2020  COFFEE SHOP  $4.50", "01/02/2020\t COFFEE SHOP\t $4.50"},
        {"01/02/2020 COFFEE SHOP $4.50", "01/02/2020 COFFEE SHOP\t$4.50"},
        {"a   b", "a\t  b"},
        {"a    b", "a\t   b"},
        {"  leading", "  leading"}, // nothing in front of the first blank
        {"a\t  b  c", "a\t  b  c"}, // a line with a tab is left alone
        {"", ""},
        {"single", "single"},
        {"x $", "x\t$"},
        {"$ $", "$\t$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(AlignTextColumnsLine(c.in), c.out);
    }
    QStringList lines = {"a  b", "c\td  e", "f g"};
    AlignTextColumns(lines);
    EXPECT_EQ(lines, QStringList({"a\t b", "c\td  e", "f g"}));
}
